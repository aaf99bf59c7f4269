#include "fader/Background.h"

#include <stdexcept>

namespace fader {

void DrawBackgroundPicture(TCanvas& canvas, const TRect& rect, const TPicture& picture, TBackgroundMode mode) {
  const TGraphic* graphic = picture.Graphic();
  if (!graphic || graphic->Empty()) return;
  const std::optional<PicturePlacement> placed =
      PlacePicture(mode, picture.Width(), picture.Height(), {{rect.Left, rect.Right}, {rect.Top, rect.Bottom}});
  if (!placed) return;
  const Box& first = placed->first;
  if (placed->repeated) {
    // Tiles from the first one's corner, clipped to the rectangle.
    TileGraphic(canvas, {first.columns.first, first.rows.first, rect.Right, rect.Bottom}, graphic);
    return;
  }
  // A picture larger than the frame starts left of and above it: the frame
  // cuts it.
  canvas.StretchDraw({first.columns.first, first.rows.first, first.columns.end, first.rows.end}, *graphic);
}

}  // namespace fader

void TileGraphic(TCanvas& canvas, TRect rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  const int width = graphic->Width();
  const int height = graphic->Height();
  if (width <= 0 || height <= 0) return;
  // One tile drawn once, at its own size and in the frame's format, then
  // repeated by a pattern brush in a single fill: the same pixels as a draw
  // per tile, at the cost of one fill however small the tile.
  TBitmap tile;
  tile.SetSize(width, height);
  tile.Canvas().Draw(0, 0, *graphic);
  // A pattern of a few pixels fills several times slower than a pattern of
  // a few thousand (a 1 x 1 tile took seven times a copy of the frame under
  // Wine, a 64 x 64 one less than one): the brush repeats whole tiles over
  // at least 64 x 64 pixels, laid out by the tile's own brush.
  constexpr int kLeastPattern = 64;
  const int patternWidth = width * ((kLeastPattern + width - 1) / width);
  const int patternHeight = height * ((kLeastPattern + height - 1) / height);
  TBitmap tiles;
  tiles.SetSize(patternWidth, patternHeight);
  {
    Brush single(::CreatePatternBrush(tile.Handle()));
    if (!single) throw std::runtime_error("Cannot create a pattern brush");
    HDC tilesDC = tiles.Canvas().Handle();
    SelectGuard brush(tilesDC, single.get());
    ::PatBlt(tilesDC, 0, 0, patternWidth, patternHeight, PATCOPY);
  }
  Brush pattern(::CreatePatternBrush(tiles.Handle()));
  if (!pattern) throw std::runtime_error("Cannot create a pattern brush");
  HDC dc = canvas.Handle();
  SavedDC saved(dc);
  ::IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  // The pattern repeats from the brush origin, in device pixels: put it on
  // the rectangle's top-left corner, as the first tile would lie.
  POINT origin{rect.Left, rect.Top};
  ::LPtoDP(dc, &origin, 1);
  ::SetBrushOrgEx(dc, (origin.x % patternWidth + patternWidth) % patternWidth,
                  (origin.y % patternHeight + patternHeight) % patternHeight, nullptr);
  SelectGuard brush(dc, pattern.get());
  ::PatBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), PATCOPY);
}
