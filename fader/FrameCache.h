// What a text fader keeps from one frame to the next, because making it
// again would cost more than the rest of a frame: the bitmaps, the laid-out
// texts, the old and the new text over the background, and what the last
// frame left on the screen. Each kept thing carries the key of what it
// holds.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fader/TextLayout.h"
#include "platform/Graphics.h"

namespace fader {

// A text laid out: the wide text that is drawn, its DrawTextW flags and
// layout rectangle, and the part of the control that its glyphs may ink.
struct LaidOutText {
  std::wstring text;
  UINT flags = 0;
  RECT rect{};
  Box ink;
};

// The colours a frame is drawn in, as the values drawn. A system colour is
// looked up for every frame, so that a switch of theme or of high contrast
// shows as a change of these values.
struct FrameColours {
  COLORREF fill = 0;
  COLORREF text = 0;
  friend bool operator==(const FrameColours&, const FrameColours&) = default;
};

// What a text picture holds: a text over the background in a box of the
// control, in these colours.
struct TextPictureKey {
  std::string text;
  Box box;
  FrameColours colours;
  friend bool operator==(const TextPictureKey&, const TextPictureKey&) = default;
};

// What the last frame copied to a window left there: the window, the
// control's place in it, the frame's colours, and the part where that frame
// may differ from the background (outside it, it shows the background
// exactly).
struct ScreenFrame {
  HWND window = nullptr;
  TRect bounds;
  FrameColours colours;
  Box ink;
};

struct FrameCache {
  // Lets go of all that depends on how the control looks (its size, font,
  // alignment, colours, background) and of what the screen is known to
  // hold. The bitmaps stay, as storage.
  void Forget() {
    layouts.clear();
    oldTextHolds.reset();
    newTextHolds.reset();
    onScreen.reset();
  }

  // The frame (the control's size) and the two text pictures (only the
  // part the two texts ink) are made again only when their size changes: a
  // fresh bitmap's first fill costs far more than the rest of a frame.
  TBitmap frame;
  TBitmap oldText;
  std::optional<TextPictureKey> oldTextHolds;
  TBitmap newText;
  std::optional<TextPictureKey> newTextHolds;
  // A pixel whose context lays the texts out, and the last two texts laid
  // out: every frame of a transition shows the same two.
  TBitmap measure;
  std::vector<std::pair<std::string, LaidOutText>> layouts;
  std::optional<ScreenFrame> onScreen;
};

}  // namespace fader
