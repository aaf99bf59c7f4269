#include "fader/TextArea.h"

#include <string>

#include "fader/BitmapPixels.h"
#include "fader/TextLayout.h"
#include "platform/ScopeExit.h"
#include "text/WideText.h"

namespace {

// A text as DrawTextW lays it out: wide, so that every character the font
// (or the system's fallback for it) has is measured and drawn, whatever the
// code page; and the format flags of its setting.
class GdiTextBlock : public fader::TextBlock {
public:
  std::wstring text;
  UINT flags = 0;
};

}  // namespace

UINT DrawTextFormat(const fader::TextSetting& setting) {
  UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
  switch (setting.across) {
    case fader::Across::left: flags |= DT_LEFT; break;
    case fader::Across::centre: flags |= DT_CENTER; break;
    case fader::Across::right: flags |= DT_RIGHT; break;
  }
  if (setting.wrap) flags |= DT_WORDBREAK;
  // GDI takes no direction from the text itself: such a text reads left to
  // right.
  if (setting.direction == fader::Direction::rightToLeft) flags |= DT_RTLREADING;
  return flags;
}

class TTextArea::GdiDevice : public fader::FrameDevice {
public:
  explicit GdiDevice(TTextArea& area) : area_(area) {}

  fader::FontSizes Font() override {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(MeasuringContext(), &metrics);
    return {metrics.tmHeight, metrics.tmAveCharWidth};
  }

  std::unique_ptr<fader::TextBlock> LayOut(std::string_view text, int width) override {
    auto block = std::make_unique<GdiTextBlock>();
    const bool systemRightToLeft = ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
    block->text = WideFromUtf8(std::string(text));
    const fader::TextSetting setting =
        fader::LineTextSetting(area_.Alignment(), area_.WordWrap(), area_.BiDiMode(), systemRightToLeft);
    block->flags = DrawTextFormat(setting);
    // The measuring pass gives the height of the laid-out text and the
    // width of its widest line.
    RECT measured{0, 0, width, 0};
    ::DrawTextW(MeasuringContext(), block->text.c_str(), -1, &measured, block->flags | DT_CALCRECT);
    block->width = measured.right - measured.left;
    block->height = measured.bottom;
    block->across = setting.across;
    return block;
  }

  fader::PixelRows Pixels(fader::Layer layer, int width, int height) override {
    TBitmap& bitmap = BitmapOf(layer);
    bitmap.SetSize(width, height);
    return fader::PixelsOf(bitmap);
  }

  void PaintBackground(const fader::Box& part) override {
    TCanvas& canvas = frame_.Canvas();
    // Each frame starts from the state the first one had: nothing done
    // here may reach the parent and the controls below, which paint into
    // the next frame expecting a context in its default state.
    SavedDC clipped(canvas.Handle());
    ::IntersectClipRect(canvas.Handle(), part.columns.first, part.rows.first, part.columns.end, part.rows.end);
    area_.PaintBackground(canvas);
  }

  void DrawText(fader::Layer layer, const fader::PlacedText& text, const fader::Box& clip,
                TPoint origin) override {
    HDC dc = FontToCanvas(BitmapOf(layer).Canvas());
    SavedDC saved(dc);
    ::SetViewportOrgEx(dc, -origin.X, -origin.Y, nullptr);
    // Nothing outside the ink box, so that no glyph can reach what a later
    // frame does not paint again.
    ::IntersectClipRect(dc, clip.columns.first, clip.rows.first, clip.columns.end, clip.rows.end);
    ::IntersectClipRect(dc, text.ink.columns.first, text.ink.rows.first, text.ink.columns.end, text.ink.rows.end);
    ::SetBkMode(dc, TRANSPARENT);
    const auto& block = static_cast<const GdiTextBlock&>(*text.block);
    RECT r{text.rect.Left, text.rect.Top, text.rect.Right, text.rect.Bottom};
    ::DrawTextW(dc, block.text.c_str(), -1, &r, block.flags);
  }

  // The composed frame, the control's size.
  TBitmap& Frame() { return frame_; }

private:
  TBitmap& BitmapOf(fader::Layer layer) {
    switch (layer) {
      case fader::Layer::oldText: return oldText_;
      case fader::Layer::newText: return newText_;
      default: return frame_;
    }
  }

  // Gives the canvas the control's font. Taking the context selects the
  // font (when the context lacks it) and sets the text colour.
  HDC FontToCanvas(TCanvas& canvas) {
    canvas.Font().Assign(area_.Font());
    return canvas.Handle();
  }

  // A pixel whose context lays the texts out in the control's font.
  HDC MeasuringContext() {
    measure_.SetSize(1, 1);
    return FontToCanvas(measure_.Canvas());
  }

  TTextArea& area_;
  // The frame (the control's size) and the two text pictures (only the
  // part the two texts ink) are made again only when their size changes: a
  // fresh bitmap's first fill costs far more than the rest of a frame.
  TBitmap frame_;
  TBitmap oldText_;
  TBitmap newText_;
  TBitmap measure_;
};

TTextArea::TTextArea(TComponent* owner) : TGraphicControl(owner), device_(std::make_unique<GdiDevice>(*this)) {
  // Every pixel of the rectangle is painted, so nothing is erased beneath
  // it and a repaint goes straight through the parent's context.
  ControlStyle |= csOpaque;
  background_.OnChange = [this](TObject* sender) { BackgroundChanged(sender); };
}

TTextArea::~TTextArea() = default;

void TTextArea::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  LookChanged();
}

void TTextArea::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  LookChanged();
}

void TTextArea::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  LookChanged();
}

void TTextArea::SetBackgroundMode(TBackgroundMode value) {
  if (value == backgroundMode_) return;
  backgroundMode_ = value;
  LookChanged();
}

void TTextArea::SetBackground(const TPicture& value) { background_.Assign(&value); }

void TTextArea::BackgroundChanged(TObject*) { LookChanged(); }

void TTextArea::LookChanged() {
  frames_.Forget();
  Invalidate();
}

void TTextArea::ColorChanged() {
  frames_.Forget();
  TGraphicControl::ColorChanged();
}

void TTextArea::FontChanged() {
  frames_.Forget();
  TGraphicControl::FontChanged();
}

void TTextArea::BiDiModeChanged() {
  frames_.Forget();
  TGraphicControl::BiDiModeChanged();
}

void TTextArea::VisibleChanged() {
  frames_.Forget();
  TGraphicControl::VisibleChanged();
}

void TTextArea::BoundsChanged() {
  frames_.Forget();
  TGraphicControl::BoundsChanged();
}

void TTextArea::Exposed() { frames_.Exposed(); }

void TTextArea::Paint() {
  if (painting_) return;
  painting_ = true;
  ScopeExit done([this] { painting_ = false; });
  const fader::Box changed = frames_.Paint(FrameNow(), *device_, LookNow());
  if (changed.Empty()) return;
  // What the frame changed, on the control in one copy. The frame's clip
  // limits what is drawn into it, not what is copied out.
  const TRect copied{changed.columns.first, changed.rows.first, changed.columns.end, changed.rows.end};
  Canvas().CopyRect(copied, device_->Frame().Canvas(), copied);
}

fader::AreaLook TTextArea::LookNow() {
  return {Width(),
          Height(),
          {ColorToRGB(Color()), ColorToRGB(Font().Color())},
          BackgroundMayChangeUnseen(),
          ::WindowFromDC(Canvas().BoundHandle()),  // none for a bitmap
          BoundsRect()};
}

bool TTextArea::BackgroundMayChangeUnseen() const {
  if (Transparent()) return true;
  const TGraphic* picture = background_.Graphic();
  return picture && !picture->Empty() && backgroundMode_ != TBackgroundMode::bmNone;
}

void TTextArea::PaintBackground(TCanvas& canvas) {
  const TRect r{0, 0, Width(), Height()};
  if (Transparent()) {
    // The frame lives on from frame to frame: start from black, as a new
    // bitmap would, wherever the parent paints nothing.
    ::PatBlt(canvas.Handle(), 0, 0, r.Right, r.Bottom, BLACKNESS);
    if (TWinControl* parent = Parent()) parent->PaintBeneath(canvas.Handle(), this);
    return;
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(r);
  fader::DrawBackgroundPicture(canvas, r, background_, backgroundMode_);
}
