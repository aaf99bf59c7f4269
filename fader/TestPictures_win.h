// Pictures for the tests of the text areas and their background: what a
// bitmap shows as RGB values, a colour fill, and a picture whose every pixel
// tells where it comes from.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

// The RGB values of a picture, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  friend bool operator==(const Pixels&, const Pixels&) = default;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

inline Pixels Read(TBitmap& bitmap) {
  Pixels p{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < p.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < p.width; ++x) p.rgb.push_back(row[x] & 0xFFFFFF);
  }
  return p;
}

inline Pixels Filled(int width, int height, TColor color) {
  const COLORREF c = ColorToRGB(color);
  const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), rgb)};
}

// A picture whose every pixel tells where it comes from.
inline std::uint32_t PicturePixel(int x, int y) {
  return (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x5A;
}

inline std::unique_ptr<TPicture> MarkedPicture(int width, int height) {
  auto picture = std::make_unique<TPicture>();
  TBitmap& b = picture->Bitmap();
  b.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = PicturePixel(x, y);
  }
  return picture;
}
