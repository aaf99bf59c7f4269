#include "fader/TextFade.h"

#include <cstring>
#include <stdexcept>

#include "fader/CrossFade.h"
#include "fader/LineCut.h"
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

void TTextFader::Invalidate() {
  onScreen_.reset();
  oldTextShows_.reset();
  layouts_.clear();
  TGraphicControl::Invalidate();
}

void TTextFader::RepaintNow() {
  tickRepaint_ = true;
  ScopeExit done([this] { tickRepaint_ = false; });
  Refresh();
}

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
  HDC frameDC = frameCanvas.Handle();
  // The frame's context lives as long as the bitmap. Each frame starts from
  // the state the first one had: the text drawing's mode, font and colour
  // must not reach the parent and the controls below, which paint into the
  // next frame expecting a context in its default state.
  SavedDC frameState(frameDC);
  const bool fading = Progress() != 100;
  const LaidOutText current = LayOut(CurrentText());
  std::optional<LaidOutText> previous;
  if (fading) previous = LayOut(PreviousText());
  const fader::Box ink = previous ? fader::Cover(current.ink, previous->ink) : current.ink;

  // A tick's frame over the one before it, which is known to be on screen
  // here: outside the part that either of them inks, both show the
  // background, so only that part changes. Anything else paints the whole.
  const HWND window = ::WindowFromDC(Canvas().BoundHandle());  // none for a bitmap
  const bool follows = tickRepaint_ && window && onScreen_ && onScreen_->window == window &&
                       onScreen_->bounds == BoundsRect();
  const fader::Box band = follows ? fader::Cover(onScreen_->ink, ink) : fader::Box{{0, width}, {0, height}};
  if (band.Empty()) return;  // the background before and after

  {
    SavedDC bandClip(frameDC);
    ::IntersectClipRect(frameDC, band.columns.first, band.rows.first, band.columns.end, band.rows.end);
    PaintBackground(frameCanvas);
    if (!fading) {
      DrawLineText(frameCanvas, current);
    } else if (!ink.Empty()) {
      // Outside the part that either text inks, both pictures hold the
      // same background and the blend would give it back unchanged: the
      // old-text picture holds only that part. It is the same for every
      // frame of a transition, so it is drawn at the first one and kept,
      // unless the background may change from frame to frame.
      const OldTextPicture picture{PreviousText(), ink};
      if (oldTextShows_ != picture) {
        oldText_.SetSize(ink.columns.Length(), ink.rows.Length());
        constexpr std::size_t kPixelBytes = 4;  // the frame is a 32-bit bitmap
        const std::size_t rowBytes = static_cast<std::size_t>(ink.columns.Length()) * kPixelBytes;
        for (int y = 0; y < ink.rows.Length(); ++y)
          std::memcpy(oldText_.ScanLine(y), frame_.ScanLine(ink.rows.first + y) + ink.columns.first * kPixelBytes,
                      rowBytes);
        HDC oldDC = oldText_.Canvas().Handle();
        SavedDC shifted(oldDC);
        // The frame's pixel at the part's top-left corner is the picture's (0, 0).
        ::SetViewportOrgEx(oldDC, -ink.columns.first, -ink.rows.first, nullptr);
        DrawLineText(oldText_.Canvas(), *previous);
        if (!Transparent()) oldTextShows_ = picture;
      }
      DrawLineText(frameCanvas, current);
      CrossFadeBitmaps(frame_, oldText_, static_cast<std::uint8_t>(100 - Progress()),
                       {ink.columns.first, ink.rows.first});
    }
  }
  const TRect part{band.columns.first, band.rows.first, band.columns.end, band.rows.end};
  Canvas().CopyRect(part, frameCanvas, part);
  if (window) onScreen_ = ScreenFrame{window, BoundsRect(), ink};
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

TTextFader::LaidOutText TTextFader::LayOut(const std::string& text) {
  for (const auto& [laidOut, layout] : layouts_)
    if (laidOut == text) return layout;
  measure_.SetSize(1, 1);
  HDC dc = PrepareTextCanvas(measure_.Canvas());
  const bool systemRightToLeft = ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // Laying out grows faster than the text (a line of a megabyte kept
  // DrawTextW busy for more than half a minute under Wine), so a line
  // longer than the control could ever show is cut first: what it costs is
  // bounded by the control, and its end would never show anyway.
  const std::string shown =
      fader::CutLine(text, fader::ShowableCharacters(Width(), Height(), metrics.tmHeight, metrics.tmAveCharWidth));
  // Wide, so that every character the font (or the system's fallback for
  // it) has is measured and drawn, whatever the code page.
  LaidOutText layout{WideFromUtf8(shown), fader::LineTextFlags(Alignment(), WordWrap(), BiDiMode(), systemRightToLeft),
                     {}, {}};
  // The measuring pass gives the height of the laid-out text and the width
  // of its widest line.
  RECT measured{0, 0, Width(), 0};
  ::DrawTextW(dc, layout.text.c_str(), -1, &measured, layout.flags | DT_CALCRECT);
  const int top = fader::CentredTop(Height(), measured.bottom);
  layout.rect = {0, top, Width(), top + measured.bottom};
  layout.ink = fader::InkBox(layout.flags, measured.right - measured.left, layout.rect.top, layout.rect.bottom,
                             fader::MarginsFor(metrics.tmHeight), Width(), Height());
  if (layouts_.size() == 2) layouts_.erase(layouts_.begin());
  layouts_.emplace_back(text, layout);
  return layout;
}

void TTextFader::DrawLineText(TCanvas& canvas, const LaidOutText& layout) {
  HDC dc = canvas.Handle();
  SavedDC saved(dc);
  ::IntersectClipRect(dc, layout.ink.columns.first, layout.ink.rows.first, layout.ink.columns.end,
                      layout.ink.rows.end);
  PrepareTextCanvas(canvas);
  RECT r = layout.rect;
  ::DrawTextW(dc, layout.text.c_str(), -1, &r, layout.flags);
}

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

void CrossFadeBitmaps(TBitmap& destination, TBitmap& source, std::uint8_t sourceWeight, TPoint at) {
  if (at.X < 0 || at.Y < 0 || source.Width() > destination.Width() - at.X ||
      source.Height() > destination.Height() - at.Y)
    throw std::invalid_argument("Cross-fading a picture that does not lie within the other");
  if (source.Empty()) return;
  const TPixelFormat format =
      destination.PixelFormat() == TPixelFormat::pf24bit ? TPixelFormat::pf24bit : TPixelFormat::pf32bit;
  source.SetPixelFormat(format);
  destination.SetPixelFormat(format);
  const std::size_t pixelBytes = format == TPixelFormat::pf24bit ? 3 : 4;
  const std::size_t rowBytes = static_cast<std::size_t>(source.Width()) * pixelBytes;
  for (int y = 0; y < source.Height(); ++y)
    fader::CrossFadeBytes(destination.ScanLine(at.Y + y) + static_cast<std::size_t>(at.X) * pixelBytes,
                          source.ScanLine(y), rowBytes, sourceWeight);
}
