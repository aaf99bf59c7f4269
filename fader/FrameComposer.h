// What decides each frame of a text area, on every platform: the texts laid
// out and placed (a line longer than the area could ever show cut first),
// what is kept from frame to frame and when it no longer holds, the part
// of the area a frame must paint, and the blend of the old and the new text
// into the frame. The front-end's FrameDevice measures and draws, paints
// the background and presents the pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fader/FrameCache.h"
#include "fader/FrameDevice.h"
#include "fader/FrameValue.h"

namespace fader {

// How the area looks for this frame, as far as what is kept depends on it.
struct AreaLook {
  int width = 0;
  int height = 0;
  FrameColours colours;
  // The background may change between frames without the area being told:
  // what lies behind a transparent area, a picture that may be drawn on in
  // place. Nothing drawn over the background is then kept.
  bool backgroundMayChangeUnseen = false;
  // Where the frame is presented, and the area's place there; null when
  // the frame goes into a picture that is no screen.
  const void* screen = nullptr;
  TRect place;
};

class FrameComposer {
public:
  // The area looks otherwise (size, font, alignment, colours, background):
  // nothing kept holds any more.
  void Forget() { cache_.Forget(); }
  // What the screen shows at the area's place is no longer known.
  void Exposed() { cache_.onScreen.reset(); }

  // Composes the frame off screen and returns the box of the area it
  // changed, for the front-end to present. A frame over the area's last
  // one, known to be on the same screen in the same place and colours,
  // changes only the part that either frame inks (nothing when both show
  // the background alone); any other frame changes the whole area. The
  // front-end must present the box before the next frame over this one.
  Box Paint(const FrameValue& value, FrameDevice& device, const AreaLook& look);

private:
  // The frame laid out: the current text, and during a transition the
  // previous one and how far it has come.
  struct FrameState {
    std::shared_ptr<const PlacedText> current;
    std::shared_ptr<const PlacedText> previous;  // none at rest
    std::uint8_t progress = 100;
    Box Ink() const { return previous ? Cover(current->ink, previous->ink) : current->ink; }
  };

  FrameState StateOf(const FrameValue& value, FrameDevice& device, const AreaLook& look);
  // A placed text moved to its place of drift (itself when it does not
  // drift), or found so already.
  std::shared_ptr<const PlacedText> Moved(std::shared_ptr<const PlacedText> placed,
                                          const std::optional<DriftPlace>& drift, FrameDevice& device,
                                          const AreaLook& look);
  // A text laid out and placed, or found so already.
  std::shared_ptr<const PlacedText> Placed(std::string_view text, FrameDevice& device, const AreaLook& look);
  // The longest start of a text `tallHeight` high, taller than the area,
  // that fits the area with the cut mark after it, laid out; none when not
  // even the mark fits.
  static std::unique_ptr<TextBlock> FittedToRows(std::string_view shown, FrameDevice& device, const AreaLook& look,
                                                 int tallHeight);
  Box PartToPaint(const FrameState& state, const AreaLook& look) const;
  // A text picture: a text over the background of the part that either
  // text of a transition inks (the key's box), drawn at the first frame of
  // the transition and kept for the rest unless the background may change
  // unseen. The frame must hold the background in that part when the
  // picture does not hold the key already.
  void KeepTextPicture(Layer layer, std::optional<TextPictureKey>& holds, const TextPictureKey& key,
                       FrameDevice& device, const AreaLook& look);

  FrameCache cache_;
};

}  // namespace fader
