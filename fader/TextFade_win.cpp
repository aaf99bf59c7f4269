#include "fader/TextFade.h"

#include "fader/LineCut.h"
#include "platform/ScopeExit.h"
#include "text/WideText.h"

TTextFader::TTextFader(TComponent* owner) : TGraphicControl(owner), sequencer_(lines_) {
  // Every pixel of the rectangle is painted, so nothing is erased beneath
  // it and a repaint goes straight through the parent's context.
  ControlStyle |= csOpaque;
  background_.OnChange = [this](TObject* sender) { BackgroundChanged(sender); };
  lines_.OnChange = [this](TObject*) { Apply(sequencer_.LinesChanged()); };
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
  Apply(sequencer_.LoadingEnded());
}

void TTextFader::Apply(const fader::Answer& answer) {
  if (answer.timer.enabled) FadeTimer->SetEnabled(*answer.timer.enabled);
  if (answer.timer.interval) FadeTimer->SetInterval(*answer.timer.interval);
  if (answer.invalidate) Invalidate();
  if (answer.paintNow) {
    Refresh();
    if (OnFrame) OnFrame(this);
  }
  if (answer.intervalAfterPaint) FadeTimer->SetInterval(*answer.intervalAfterPaint);
  // Through a copy, touching no member afterwards: the handler may free the
  // control, and with it OnComplete itself.
  if (answer.completed)
    if (const TNotifyEvent handler = OnComplete) handler(this);
}

void TTextFader::TimerTick(TObject*) { Apply(sequencer_.Tick(FadeStep, RepeatCount, LineStep)); }

void TTextFader::FollowFrame(std::uint8_t progress, std::string previous, std::string current) {
  fader::Answer answer = sequencer_.ShowFrame(progress, std::move(previous), std::move(current));
  // A tick's frame, not a still to be painted later.
  answer.invalidate = false;
  answer.paintNow = true;
  Apply(answer);
}

void TTextFader::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  LookChanged();
}

void TTextFader::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  LookChanged();
}

void TTextFader::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  LookChanged();
}

void TTextFader::SetBackgroundMode(TBackgroundMode value) {
  if (value == backgroundMode_) return;
  backgroundMode_ = value;
  LookChanged();
}

void TTextFader::SetBackground(const TPicture& value) { background_.Assign(&value); }

void TTextFader::BackgroundChanged(TObject*) { LookChanged(); }

void TTextFader::LookChanged() {
  cache_.Forget();
  Invalidate();
}

void TTextFader::ColorChanged() {
  cache_.Forget();
  TGraphicControl::ColorChanged();
}

void TTextFader::FontChanged() {
  cache_.Forget();
  TGraphicControl::FontChanged();
}

void TTextFader::BiDiModeChanged() {
  cache_.Forget();
  TGraphicControl::BiDiModeChanged();
}

void TTextFader::VisibleChanged() {
  cache_.Forget();
  TGraphicControl::VisibleChanged();
}

void TTextFader::BoundsChanged() {
  cache_.Forget();
  TGraphicControl::BoundsChanged();
}

void TTextFader::Exposed() { cache_.onScreen.reset(); }

void TTextFader::SetLines(const TStringList& value) { lines_.Assign(value); }

bool TTextFader::LinesStored() const { return lines_.Text() != DefaultBannerText; }

void TTextFader::Paint() {
  if (painting_) return;
  painting_ = true;
  ScopeExit done([this] { painting_ = false; });
  PaintFrame(StateNow());
}

TTextFader::FrameState TTextFader::StateNow() {
  FrameState state{LayOutText(CurrentText()), std::nullopt, Progress()};
  if (!sequencer_.AtRest()) state.previous = LayOutText(PreviousText());
  return state;
}

fader::FrameColours TTextFader::ColoursNow() const {
  return {ColorToRGB(Color()), ColorToRGB(Font().Color())};
}

bool TTextFader::BackgroundMayChangeUnseen() const {
  if (Transparent()) return true;
  const TGraphic* picture = background_.Graphic();
  return picture && !picture->Empty() && backgroundMode_ != TBackgroundMode::bmNone;
}

void TTextFader::PaintFrame(const FrameState& state) {
  const int width = Width();
  const int height = Height();
  if (width <= 0 || height <= 0) return;  // nothing to show, and no bitmap can be made
  cache_.frame.SetSize(width, height);
  TCanvas& frameCanvas = cache_.frame.Canvas();
  HDC frameDC = FontToCanvas(frameCanvas);
  // The frame's context lives as long as the bitmap. Each frame starts from
  // the state the first one had: the text drawing's mode, font and colour
  // must not reach the parent and the controls below, which paint into the
  // next frame expecting a context in its default state.
  SavedDC frameState(frameDC);
  const fader::FrameColours colours = ColoursNow();
  const HWND window = ::WindowFromDC(Canvas().BoundHandle());  // none for a bitmap
  const fader::Box part = PartToPaint(state, window, colours);
  if (part.Empty()) return;  // the background before and after

  ::IntersectClipRect(frameDC, part.columns.first, part.rows.first, part.columns.end, part.rows.end);
  const fader::Box ink = state.Ink();
  if (!state.previous || ink.Empty()) {
    PaintBackground(frameCanvas);
    if (!state.previous) DrawLineText(frameCanvas, state.current);
  } else {
    // Every frame of a transition blends the same two pictures, the old
    // text and the new one over the background: they are drawn once, and
    // where they cover all of the part no background is painted either.
    const fader::TextPictureKey oldKey{PreviousText(), ink, colours};
    const fader::TextPictureKey newKey{CurrentText(), ink, colours};
    if (cache_.oldTextHolds != oldKey || cache_.newTextHolds != newKey || fader::Cover(ink, part) != ink)
      PaintBackground(frameCanvas);
    KeepTextPicture(cache_.oldText, cache_.oldTextHolds, oldKey, *state.previous);
    KeepTextPicture(cache_.newText, cache_.newTextHolds, newKey, state.current);
    fader::Blend(fader::PixelsOf(cache_.frame).Part(ink), fader::PixelsOf(cache_.newText),
                 fader::PixelsOf(cache_.oldText), 100u - state.progress);
  }
  // The frame's clip limits what is drawn into it, not what is copied out.
  const TRect copied{part.columns.first, part.rows.first, part.columns.end, part.rows.end};
  Canvas().CopyRect(copied, frameCanvas, copied);
  if (window) cache_.onScreen = fader::ScreenFrame{window, BoundsRect(), colours, state.Ink()};
}

fader::Box TTextFader::PartToPaint(const FrameState& state, HWND window, const fader::FrameColours& colours) const {
  // A frame over the one before it, which is known to be on screen here in
  // the same colours over the same background: outside the part that
  // either of them inks, both show the background, so only that part
  // changes. Anything else paints the whole.
  const std::optional<fader::ScreenFrame>& shown = cache_.onScreen;
  const bool follows = window && shown && shown->window == window && shown->bounds == BoundsRect() &&
                       shown->colours == colours && !BackgroundMayChangeUnseen();
  if (!follows) return {{0, Width()}, {0, Height()}};
  return fader::Cover(shown->ink, state.Ink());
}

void TTextFader::KeepTextPicture(TBitmap& picture, std::optional<fader::TextPictureKey>& holds,
                                 const fader::TextPictureKey& key, const fader::LaidOutText& layout) {
  // Outside the part that either text inks, both pictures hold the same
  // background and the blend would give it back unchanged: a text picture
  // holds only that part.
  if (holds == key) return;
  holds.reset();
  const fader::Box& box = key.box;
  picture.SetSize(box.columns.Length(), box.rows.Length());
  fader::CopyPixels(fader::PixelsOf(picture), fader::PixelsOf(cache_.frame).Part(box));
  HDC pictureDC = FontToCanvas(picture.Canvas());
  SavedDC shifted(pictureDC);
  // The frame's pixel at the box's top-left corner is the picture's (0, 0).
  ::SetViewportOrgEx(pictureDC, -box.columns.first, -box.rows.first, nullptr);
  DrawLineText(picture.Canvas(), layout);
  if (!BackgroundMayChangeUnseen()) holds = key;
}

void TTextFader::PaintBackground(TCanvas& canvas) {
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

HDC TTextFader::FontToCanvas(TCanvas& canvas) {
  canvas.Font().Assign(Font());
  // Taking the context selects the font and sets the text colour.
  return canvas.Handle();
}

fader::LaidOutText TTextFader::LayOutText(const std::string& text) {
  for (const auto& [laidOut, layout] : cache_.layouts)
    if (laidOut == text) return layout;
  cache_.measure.SetSize(1, 1);
  HDC dc = FontToCanvas(cache_.measure.Canvas());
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
  fader::LaidOutText layout{WideFromUtf8(shown),
                            fader::LineTextFlags(Alignment(), WordWrap(), BiDiMode(), systemRightToLeft), {}, {}};
  // The measuring pass gives the height of the laid-out text and the width
  // of its widest line.
  RECT measured{0, 0, Width(), 0};
  ::DrawTextW(dc, layout.text.c_str(), -1, &measured, layout.flags | DT_CALCRECT);
  const int top = fader::CentredTop(Height(), measured.bottom);
  layout.rect = {0, top, Width(), top + measured.bottom};
  layout.ink = fader::InkBox(layout.flags, measured.right - measured.left, layout.rect.top, layout.rect.bottom,
                             fader::MarginsFor(metrics.tmHeight), Width(), Height());
  if (cache_.layouts.size() == 2) cache_.layouts.erase(cache_.layouts.begin());
  cache_.layouts.emplace_back(text, layout);
  return layout;
}

void TTextFader::DrawLineText(TCanvas& canvas, const fader::LaidOutText& layout) {
  HDC dc = canvas.Handle();
  SavedDC saved(dc);
  ::IntersectClipRect(dc, layout.ink.columns.first, layout.ink.rows.first, layout.ink.columns.end,
                      layout.ink.rows.end);
  ::SetBkMode(dc, TRANSPARENT);
  RECT r = layout.rect;
  ::DrawTextW(dc, layout.text.c_str(), -1, &r, layout.flags);
}
