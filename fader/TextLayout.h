// Where a line of the text fader goes: the DrawTextW format flags from the
// control's alignment, word wrap and reading order, and the vertical
// centring of the laid-out text. Plain arithmetic, no Windows.
#pragma once
#include "platform/Types.h"

namespace fader {

// The DrawTextW format flags used here, by value.
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtExpandTabs = 0x40;
inline constexpr unsigned kDtCalcRect = 0x400;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtRtlReading = 0x20000;

// Alignment, word break, tabs expanded, ampersands drawn as themselves; on a
// right-to-left system a right-to-left control mirrors left and right
// alignment (a centred line stays centred) and reads right to left.
unsigned LineTextFlags(TAlignment alignment, bool wordWrap, TBiDiMode biDiMode, bool systemRightToLeft);

// Top of a text block `textHeight` high centred in `height`: the division
// truncates toward zero, so a text taller than the control starts above it.
constexpr int CentredTop(int height, int textHeight) { return (height - textHeight) / 2; }

}  // namespace fader
