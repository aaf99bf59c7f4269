// Plain geometry and colour values shared by portable and Windows code.
#pragma once
#include <cstdint>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top are inside, right and bottom just outside, as in Windows.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// A monitor's full rectangle in desktop coordinates (physical pixels, to a
// program aware of each monitor's resolution) and the resolution the user
// has scaled it to.
struct TMonitor {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int PixelsPerInch = 96;
};

// 0x00BBGGRR for an RGB colour; with the top bit set, the low byte names a
// system colour. Stored in the registry as the same integer.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
inline constexpr TColor clBtnText = static_cast<TColor>(0x80000012u);

inline constexpr bool IsSystemColor(TColor c) { return c < 0; }

// Text direction and horizontal alignment of a control; portable so that
// layout arithmetic can be tested without Windows.
enum class TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
