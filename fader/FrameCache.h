// What a text area keeps from one frame to the next, because making it
// again would cost more than the rest of a frame: the laid-out texts, what
// the two text pictures hold, and what the last frame left on the screen.
// Each kept thing carries the key of what it holds.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fader/Box.h"
#include "fader/FrameDevice.h"
#include "values/Types.h"

namespace fader {

// The colours a frame is drawn in, as the values drawn (0x00BBGGRR). A
// system colour is looked up for every frame, so that a switch of theme or
// of high contrast shows as a change of these values.
struct FrameColours {
  std::uint32_t fill = 0;
  std::uint32_t text = 0;
  friend bool operator==(const FrameColours&, const FrameColours&) = default;
};

// What a text picture holds: a laid-out text over the background in a box
// of the area, in these colours. A layout is made once for as long as the
// cache holds it, so the same layout is the same text in the same look.
struct TextPictureKey {
  std::shared_ptr<const PlacedText> text;
  Box box;
  FrameColours colours;
  friend bool operator==(const TextPictureKey&, const TextPictureKey&) = default;
};

// What the last frame presented left there: the screen, the area's place
// on it, the frame's colours, and the part where that frame may differ
// from the background (outside it, it shows the background exactly).
struct ScreenFrame {
  const void* screen = nullptr;
  TRect place;
  FrameColours colours;
  Box ink;
};

struct FrameCache {
  // Lets go of all that depends on how the area looks (its size, font,
  // alignment, colours, background) and of what the screen is known to
  // hold.
  void Forget() {
    layouts.clear();
    moved.clear();
    oldTextHolds.reset();
    newTextHolds.reset();
    onScreen.reset();
  }

  // The last two texts laid out: every frame of a transition shows the
  // same two.
  std::vector<std::shared_ptr<const PlacedText>> layouts;
  // The last two of them moved to a place of drift: a transition of a
  // drifting line shows it in two places.
  std::vector<std::shared_ptr<const PlacedText>> moved;
  std::optional<TextPictureKey> oldTextHolds;
  std::optional<TextPictureKey> newTextHolds;
  std::optional<ScreenFrame> onScreen;
};

}  // namespace fader
