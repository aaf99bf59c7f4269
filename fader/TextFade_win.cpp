#include "fader/TextFade.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fader/CrossFade.h"
#include "fader/TextLayout.h"
#include "platform/ScopeExit.h"
#include "platform/WideText.h"

TTextFader::TTextFader(TComponent* owner)
    : TGraphicControl(owner), fader::LineSequencer(lines_, timerSeam_, *this, this), timerSeam_(*this) {
  // Every pixel of the rectangle is painted, so nothing is erased beneath
  // it and a repaint goes straight through the parent's context.
  ControlStyle |= csOpaque;
  background_.OnChange = [this](TObject* sender) { BackgroundChanged(sender); };
  lines_.OnChange = [this](TObject* sender) { LinesChanged(sender); };
  lines_.SetText(DefaultBannerText);
  FadeTimer = new TTimer(this);
  FadeTimer->SetEnabled(false);
  FadeTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  SetWidth(200);
  SetHeight(16);
}

// Stops the timer before anything is freed; the timer itself goes with the
// components the control owns.
TTextFader::~TTextFader() { SetActive(false); }

void TTextFader::Loaded() {
  TGraphicControl::Loaded();
  LoadingEnded();
}

void TTextFader::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void TTextFader::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  Invalidate();
}

void TTextFader::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TTextFader::SetBackgroundMode(TBackgroundMode value) {
  if (value == backgroundMode_) return;
  backgroundMode_ = value;
  Invalidate();
}

void TTextFader::SetBackground(const TPicture& value) { background_.Assign(&value); }

void TTextFader::BackgroundChanged(TObject*) { Invalidate(); }

void TTextFader::SetLines(const TStringList& value) { lines_.Assign(value); }

bool TTextFader::LinesStored() const { return lines_.Text() != DefaultBannerText; }

void TTextFader::Paint() {
  if (painting_) return;
  painting_ = true;
  ScopeExit done([this] { painting_ = false; });
  PaintFrame();
}

void TTextFader::PaintFrame() {
  const int width = Width();
  const int height = Height();
  if (width <= 0 || height <= 0) return;  // nothing to show, and no bitmap can be made
  frame_.SetSize(width, height);
  TCanvas& frameCanvas = frame_.Canvas();
  // The frame's context lives as long as the bitmap. Each frame starts from
  // the state the first one had: the text drawing's mode, font and colour
  // must not reach the parent and the controls below, which paint into the
  // next frame expecting a context in its default state.
  SavedDC frameState(frameCanvas.Handle());
  PaintBackground(frameCanvas);
  if (Progress() == 100) {
    DrawLineText(frameCanvas, CurrentText(), PlaceLineText(frameCanvas, CurrentText()));
  } else {
    // Outside the rows that either text can reach, both pictures hold the
    // same background, and the blend would give it back unchanged: only
    // those rows are copied and blended.
    const TextPlacement previous = PlaceLineText(frameCanvas, PreviousText());
    const TextPlacement current = PlaceLineText(frameCanvas, CurrentText());
    const int first = std::max(0, static_cast<int>(std::min(previous.rect.top, current.rect.top)));
    const int end = std::min(height, static_cast<int>(std::max(previous.rect.bottom, current.rect.bottom)));
    oldText_.SetSize(width, height);
    const auto rowBytes = static_cast<std::size_t>(frame_.BytesPerRow());
    for (int y = first; y < end; ++y) std::memcpy(oldText_.ScanLine(y), frame_.ScanLine(y), rowBytes);
    DrawLineText(oldText_.Canvas(), PreviousText(), previous);
    DrawLineText(frameCanvas, CurrentText(), current);
    CrossFadeBitmaps(frame_, oldText_, static_cast<std::uint8_t>(100 - Progress()), first, end);
  }
  Canvas().Draw(0, 0, frame_);
}

void TTextFader::PaintBackground(TCanvas& canvas) {
  const TRect r{0, 0, Width(), Height()};
  if (Transparent()) {
    // The frame lives on from frame to frame: start from black, as a new
    // bitmap would, wherever the parent paints nothing.
    ::PatBlt(canvas.Handle(), 0, 0, r.Right, r.Bottom, BLACKNESS);
    DrawParentBackground(canvas);
    return;
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(r);
  const TGraphic* graphic = background_.Graphic();
  if (!graphic || graphic->Empty()) return;
  switch (backgroundMode_) {
    case TBackgroundMode::bmNone:
      break;
    case TBackgroundMode::bmTiled:
      TileGraphic(canvas, r, graphic);
      break;
    case TBackgroundMode::bmStretched:
      canvas.StretchDraw(r, *graphic);
      break;
    case TBackgroundMode::bmCentered:
      // Truncating toward zero: a larger picture starts left of and above
      // the frame, which cuts it.
      canvas.Draw((r.Right - r.Left - background_.Width()) / 2, (r.Bottom - r.Top - background_.Height()) / 2,
                  *graphic);
      break;
  }
}

void TTextFader::DrawParentBackground(TCanvas& canvas) {
  TWinControl* parent = Parent();
  if (!parent) return;
  const int count = parent->ControlCount();
  HDC dc = canvas.Handle();
  parent->ControlState |= csPaintCopy;
  ScopeExit clearParent([parent] { parent->ControlState &= ~csPaintCopy; });
  const RECT self{Left(), Top(), Left() + Width(), Top() + Height()};
  const int x = -Left();
  const int y = -Top();
  {
    SavedDC saved(dc);
    ::SetViewportOrgEx(dc, x, y, nullptr);
    // Brush patterns (hatches) line up with the parent's window, as they do
    // when the parent paints there.
    ::SetBrushOrgEx(dc, x, y, nullptr);
    ::IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->PaintWindow(dc);
  }
  // Graphic controls come first in the parent's list, lowest first, so the
  // loop meets only those below this one, and a higher one covers a lower.
  for (int i = 0; i < count; ++i) {
    TControl* control = parent->Controls(i);
    if (control == this) break;
    if (dynamic_cast<TWinControl*>(control)) continue;
    const RECT bounds{control->Left(), control->Top(), control->Left() + control->Width(),
                      control->Top() + control->Height()};
    RECT common;
    if (!::IntersectRect(&common, &bounds, &self) || !control->Visible()) continue;
    control->ControlState |= csPaintCopy;
    ScopeExit clearControl([control] { control->ControlState &= ~csPaintCopy; });
    SavedDC saved(dc);
    ::SetViewportOrgEx(dc, control->Left() + x, control->Top() + y, nullptr);
    ::SetBrushOrgEx(dc, x, y, nullptr);
    ::IntersectClipRect(dc, 0, 0, control->Width(), control->Height());
    control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
}

HDC TTextFader::PrepareTextCanvas(TCanvas& canvas) {
  canvas.Font().Assign(Font());
  // Taking the context selects the font and sets the text colour.
  HDC dc = canvas.Handle();
  ::SetBkMode(dc, TRANSPARENT);
  return dc;
}

TTextFader::TextPlacement TTextFader::PlaceLineText(TCanvas& canvas, const std::string& text) {
  HDC dc = PrepareTextCanvas(canvas);
  const bool systemRightToLeft = ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
  TextPlacement placement{fader::LineTextFlags(Alignment(), WordWrap(), BiDiMode(), systemRightToLeft), {}};
  RECT r{0, 0, Width(), 0};
  // The measuring pass sets the bottom to the height of the laid-out text.
  // It measures the same wide text that DrawLineText draws.
  ::DrawTextW(dc, WideFromUtf8(text).c_str(), -1, &r, placement.flags | DT_CALCRECT);
  r.left = 0;
  r.right = Width();
  ::OffsetRect(&r, 0, fader::CentredTop(Height(), r.bottom));
  placement.rect = r;
  return placement;
}

void TTextFader::DrawLineText(TCanvas& canvas, const std::string& text, const TextPlacement& placement) {
  HDC dc = PrepareTextCanvas(canvas);
  RECT r = placement.rect;
  // Wide, so that every character the font (or the system's fallback for
  // it) has is drawn, whatever the code page.
  ::DrawTextW(dc, WideFromUtf8(text).c_str(), -1, &r, placement.flags);
}

void TileGraphic(TCanvas& canvas, TRect rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  const int width = graphic->Width();
  const int height = graphic->Height();
  if (width <= 0 || height <= 0) return;
  // The tile is drawn once, at its own size and in the frame's format, and
  // repeated by a pattern brush in a single fill: the same pixels as a draw
  // per tile, at the cost of one fill. A narrow tile is first repeated
  // side by side into a wider block, since the fill copies the pattern a
  // row of the block at a time.
  constexpr int kMinimumBlockWidth = 256;
  const int across = width < kMinimumBlockWidth ? (kMinimumBlockWidth + width - 1) / width : 1;
  TBitmap tile;
  tile.SetSize(width * across, height);
  tile.Canvas().Draw(0, 0, *graphic);
  HDC tileDC = tile.Canvas().Handle();
  for (int done = 1; done < across; done *= 2) {
    const int copies = std::min(done, across - done);
    ::BitBlt(tileDC, done * width, 0, copies * width, height, tileDC, 0, 0, SRCCOPY);
  }
  Brush pattern(::CreatePatternBrush(tile.Handle()));
  if (!pattern) throw std::runtime_error("Cannot create a pattern brush");
  HDC dc = canvas.Handle();
  SavedDC saved(dc);
  ::IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  // The pattern repeats from the brush origin, in device pixels: put it on
  // the rectangle's top-left corner, as the first tile would lie.
  POINT origin{rect.Left, rect.Top};
  ::LPtoDP(dc, &origin, 1);
  const int blockWidth = tile.Width();
  ::SetBrushOrgEx(dc, (origin.x % blockWidth + blockWidth) % blockWidth, (origin.y % height + height) % height,
                  nullptr);
  SelectGuard brush(dc, pattern.get());
  ::PatBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), PATCOPY);
}

void CrossFadeBitmaps(TBitmap& destination, TBitmap& source, std::uint8_t sourceWeight, int firstRow,
                      int endRow) {
  if (source.Width() != destination.Width() || source.Height() != destination.Height())
    throw std::invalid_argument("Cross-fading bitmaps of different sizes");
  if (destination.Empty()) return;
  const TPixelFormat format =
      destination.PixelFormat() == TPixelFormat::pf24bit ? TPixelFormat::pf24bit : TPixelFormat::pf32bit;
  source.SetPixelFormat(format);
  destination.SetPixelFormat(format);
  const std::size_t rowBytes =
      static_cast<std::size_t>(destination.Width()) * (format == TPixelFormat::pf24bit ? 3 : 4);
  const int end = std::min(endRow, destination.Height());
  for (int y = std::max(firstRow, 0); y < end; ++y)
    fader::CrossFadeBytes(destination.ScanLine(y), source.ScanLine(y), rowBytes, sourceWeight);
}
