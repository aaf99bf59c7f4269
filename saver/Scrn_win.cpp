#include "saver/Scrn.h"

#include <charconv>
#include <utility>

#include "platform/Scaling.h"
#include "platform/StringList.h"
#include "saver/Resume.h"
#include "saver/SaverGeometry.h"
#include "settings/Defaults.h"
#include "settings/PolicyStore.h"
#include "settings/SettingsStore.h"
#include "text/CheckPhase.h"

namespace {

void SetScreenSaverRunning(bool running) {
  BOOL previous = FALSE;
  ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
}

// Applies the stored settings to the window and its text fader as they are
// read; the values not read keep what the form definition gave them.
class ScreenSettings : public settings::SaverSettingsReceiver {
public:
  // Sizes in points become pixels at `pixelsPerInch`, the resolution of
  // the monitor the text is on.
  ScreenSettings(TFormScrn& form, TTextFader& fader, int pixelsPerInch)
      : form_(form), fader_(fader), pixelsPerInch_(pixelsPerInch) {}

  std::string fileName;
  std::int32_t startIndex = 0;
  settings::MonitorMode monitors = settings::MonitorMode::PrimaryOnly;
  settings::LineOrder order = settings::LineOrder::FileOrder;
  std::optional<std::uint32_t> shufflePass;
  std::optional<std::int32_t> points;

  void Filename(const std::string& v) override { fileName = v; }
  void Color(std::int32_t v) override { form_.SetColor(v); }
  void FontName(const std::string& v) override { form_.Font().SetName(v); }
  void FontBold(bool v) override { form_.Font().SetStyle(TFontStyles{.Bold = v}); }
  void FontColor(std::int32_t v) override { form_.Font().SetColor(v); }
  void FontItalic(bool v) override {
    if (!v) return;
    TFontStyles style = form_.Font().Style();
    style.Italic = true;
    form_.Font().SetStyle(style);
  }
  void FontSize(std::int32_t v) override {
    form_.Font().SetHeight(FontHeightForPoints(v, pixelsPerInch_));
    points = v;
  }
  void FadeDelay(std::int32_t v) override { fader_.SetFadeDelay(settings::FadeDelayForControl(v)); }
  void FadeStep(std::int32_t v) override { fader_.FadeStep = settings::FadeStepForControl(v); }
  void LineDelay(std::int32_t v) override { fader_.SetLineDelay(settings::LineDelayForControl(v)); }
  void LineIndex(std::int32_t v) override { startIndex = v; }
  void ShufflePass(std::uint32_t v) override { shufflePass = v; }
  void Monitors(settings::MonitorMode v) override { monitors = v; }
  void Order(settings::LineOrder v) override { order = v; }
  void Drift(bool v) override { fader_.SetDriftEvery(v ? fader::kDriftEvery : 0); }

private:
  TFormScrn& form_;
  TTextFader& fader_;
  int pixelsPerInch_;
};

// Tests see an edit within a moment rather than half a minute: they set
// GLIMMERLINE_FILE_CHECK_MS. Anything but a positive number of milliseconds
// leaves the usual period.
std::chrono::milliseconds FileCheckPeriodOfEnvironment() {
  char value[16] = {};
  const DWORD length = ::GetEnvironmentVariableA("GLIMMERLINE_FILE_CHECK_MS", value, sizeof value);
  int milliseconds = 0;
  if (length == 0 || length >= sizeof value) return LinesReader::kCheckEvery;
  const auto [end, error] = std::from_chars(value, value + length, milliseconds);
  if (error != std::errc() || end != value + length || milliseconds <= 0) return LinesReader::kCheckEvery;
  return std::chrono::milliseconds(milliseconds);
}

saver::Displays SystemDisplays() {
  return {Bounds(TScreen::DesktopLeft(), TScreen::DesktopTop(), TScreen::DesktopWidth(), TScreen::DesktopHeight()),
          TScreen::Monitors()};
}

// The monitors, or the desktop as one monitor should the system list none.
std::vector<TMonitor> MonitorsOf(const saver::Displays& displays) {
  if (!displays.monitors.empty()) return displays.monitors;
  const TRect& d = displays.desktop;
  return {TMonitor{d.Left, d.Top, d.Width(), d.Height(), ScreenPixelsPerInch()}};
}

}  // namespace

TFormScrn::TFormScrn(TComponent* owner) : TForm(owner, "TFormScrn") {
  LoadDefinition([this] {
    Name = "FormScrn";
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetColor(settings::kDefaultColor);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-32);
    Font().SetColor(settings::kDefaultFontColor);
    Font().SetStyle(TFontStyles{.Bold = true});
    Font().SetCharset(DEFAULT_CHARSET);
    KeyPreview = true;
    SetCaption("FormScrn");
    SetLeft(277);
    SetTop(106);
    SetClientSize(265, 217);
    OnActivate = [this](TObject* sender) { FormActivate(sender); };
    OnClick = [this](TObject* sender) { AnyClick(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) { AnyMouseMove(sender, shift, x, y); };
    OnDisplayStateChange = [this](TObject* sender, TDisplayState state) { FormDisplayStateChange(sender, state); };
    OnDisplayChange = [this](TObject* sender) { FormDisplayChange(sender); };
    OnLinesRead = [this](TObject* sender) { FormLinesRead(sender); };

    TextFader1 = new TTextFader(this);
    TextFader1->Name = "TextFader1";
    TextFader1->SetParent(this);
    // The design client size less the margin on every side.
    TextFader1->SetBounds(saver::kTextMargin, saver::kTextMargin, 265 - 2 * saver::kTextMargin,
                          217 - 2 * saver::kTextMargin);
    TextFader1->SetActive(true);
    TextFader1->SetBackgroundMode(TBackgroundMode::bmNone);
    TextFader1->SetColor(clGreen);
    TextFader1->SetParentColor(false);
    TextFader1->SetFadeDelay(1);
    TextFader1->FadeStep = 17;
    TStringList blank;
    blank.Add(" ");
    TextFader1->SetLines(blank);
    TextFader1->OnClick = [this](TObject* sender) { AnyClick(sender); };
    TextFader1->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
      AnyMouseMove(sender, shift, x, y);
    };
  });
  ReadDisplays = SystemDisplays;
  FileCheckPeriod = FileCheckPeriodOfEnvironment();
}

TFormScrn::~TFormScrn() {
  DestroyHandle();
  reader_.reset();
}

// Every step runs again should the window be activated again. Nothing here
// waits on the file: from its end on, the window's thread is free.
void TFormScrn::FormActivate(TObject*) {
  AnnounceSaver();
  const saver::Displays displays = ReadDisplays();
  const int pixelsPerInch = CoverDesktop(displays);
  const StoredStart stored = ApplySettings(pixelsPerInch);
  LayOutAreas(displays);
  // The screen is covered in the stored colour before the file is touched.
  Repaint();
  ReadLines(stored);
  TakeCursor();
}

void TFormScrn::AnnounceSaver() {
  SetScreenSaverRunning(true);
  // From now on the system reports when the display turns off and on.
  if (!displayState_) displayState_ = RegisterForDisplayState(Handle());
}

int TFormScrn::CoverDesktop(const saver::Displays& displays) {
  // This program is aware of each monitor's resolution: the desktop and the
  // monitors are in physical pixels, and the system scales nothing.
  const TRect& desktop = displays.desktop;
  SetBounds(desktop.Left, desktop.Top, desktop.Width(), desktop.Height());
  return saver::PrimaryMonitor(MonitorsOf(displays)).PixelsPerInch;
}

TFormScrn::StoredStart TFormScrn::ApplySettings(int pixelsPerInch) {
  TextFader1->SetParentColor(true);
  ScreenSettings stored(*this, *TextFader1, pixelsPerInch);
  // The values in force: the organization's policies over the user's own.
  settings::LoadForSaver(settings::KeyPath(), stored, settings::ReadPolicies());
  monitorMode_ = stored.monitors;
  fontPoints_ = stored.points;
  return {stored.fileName, stored.startIndex,
          saver::PassToGoOnIn(saver::PassOfItsOwn(stored.order), stored.shufflePass)};
}

void TFormScrn::LayOutAreas(const saver::Displays& displays) {
  const std::vector<TMonitor> monitors = MonitorsOf(displays);
  const std::vector<TMonitor> withText = saver::MonitorsWithText(monitors, monitorMode_);
  TextFader1->SetAreas(static_cast<int>(withText.size()), monitorMode_ == settings::MonitorMode::OwnLine);
  const int primaryPixelsPerInch = saver::PrimaryMonitor(monitors).PixelsPerInch;
  const std::vector<TTextArea*> areas = TextFader1->TextAreas();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    TTextArea& area = *areas[i];
    const TRect r = saver::TextArea(displays.desktop, withText[i]);
    area.SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FitFont(area, withText[i].PixelsPerInch, primaryPixelsPerInch);
    if (&area == TextFader1) continue;
    area.SetBackgroundMode(TBackgroundMode::bmNone);
    area.SetParentColor(true);
    area.OnClick = [this](TObject* sender) { AnyClick(sender); };
    area.OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
      AnyMouseMove(sender, shift, x, y);
    };
  }
}

void TFormScrn::FitFont(TTextArea& area, int pixelsPerInch, int primaryPixelsPerInch) {
  // The size in points, as large to the eye on every monitor; the
  // window's font where the primary's resolution serves, or where no size
  // is stored (the font is then in pixels on every monitor).
  if (!fontPoints_ || pixelsPerInch == primaryPixelsPerInch) {
    area.SetParentFont(true);
    return;
  }
  area.Font().Assign(Font());
  area.Font().SetHeight(FontHeightForPoints(*fontPoints_, pixelsPerInch));
}

void TFormScrn::ReadLines(const StoredStart& stored) {
  // Until the lines come the sequence rests and takes no line, so that a
  // close before them stores nothing. An earlier reader (the window was
  // activated again) goes first.
  reader_.reset();
  web_.reset();
  linesCame_ = false;
  TextFader1->SetActive(false);
  TextFader1->Lines().Clear();
  start_ = stored;
  if (text::IsWebAddress(stored.fileName))
    web_ = std::make_unique<WebReader>(Handle(), stored.fileName, KeptCopyFolder(), text::DrawPhaseFraction());
  else
    reader_ = std::make_unique<LinesReader>(Handle(), stored.fileName, FileCheckPeriod);
}

void TFormScrn::TakeCursor() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  StartCursorPos = {cursor.x, cursor.y};
  HideCursor();
}

void TFormScrn::FormLinesRead(TObject*) {
  if (web_) {
    TakeWebNews();
    return;
  }
  // The message may come after the window closed, or from a reader that is
  // gone: then nothing waits to be taken.
  std::optional<LinesReader::Result> result = reader_ ? reader_->Take() : std::nullopt;
  if (!result) return;
  if (!result->read) {
    AskForAFile();
  } else if (linesCame_) {
    TextFader1->ReplaceLines(std::move(result->lines));
  } else {
    StartWith(std::move(result->lines));
  }
}

void TFormScrn::TakeWebNews() {
  std::optional<WebReader::News> news = web_->Take();
  if (!news) return;
  if (news->lines && linesCame_) TextFader1->ReplaceLines(std::move(*news->lines));
  else if (news->lines) StartWith(std::move(*news->lines));
  else if (!linesCame_ && !news->problem.empty()) AskForAFile(news->problem);
}

void TFormScrn::StartWith(text::LineList lines) {
  linesCame_ = true;
  TextFader1->Lines().SetLines(std::move(lines));
  TextFader1->SetActive(true);
  TextFader1->Drive([this](fader::LineSequencer& sequence) {
    return saver::Resume(sequence, TextFader1->Lines().Count(), start_.startIndex, start_.pass);
  });
}

void TFormScrn::AskForAFile(const std::string& message) {
  // Missing, a folder, a device, unreadable or too large for memory: all
  // the same to the user. The program ends without closing the window: the
  // cursor shows for the message, and the system hears that no saver runs
  // any more.
  ShowCursorAgain();
  Application->MessageBox(message, "Glimmerline Screen Saver", MB_OK);
  Application->Terminate();
  SetScreenSaverRunning(false);
}

void TFormScrn::AnyMouseMove(TObject*, TShiftState, int, int) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (saver::MovedTooFar(StartCursorPos, {cursor.x, cursor.y})) Close();
}

void TFormScrn::FormKeyDown(TObject*, WORD&, TShiftState) { Close(); }

void TFormScrn::AnyClick(TObject*) { Close(); }

void TFormScrn::FormDisplayStateChange(TObject*, TDisplayState state) {
  // No frames for a screen that is off. A dimmed screen still shows the
  // lines, and someone may still be looking: they go on. When the screen
  // is on again the sequence goes on where it stopped.
  TextFader1->SetPaused(state == TDisplayState::dsOff);
}

void TFormScrn::FormDisplayChange(TObject*) {
  // A monitor came, went or changed: cover the desktop there is now and
  // lay the areas out on its monitors. The areas show the lines after the
  // first area's as ever, a new one at once; the next change goes on
  // after the last line any area has shown. The window's font is in points
  // of the primary monitor, which may now be another one.
  const saver::Displays displays = ReadDisplays();
  const int pixelsPerInch = CoverDesktop(displays);
  if (fontPoints_) Font().SetHeight(FontHeightForPoints(*fontPoints_, pixelsPerInch));
  LayOutAreas(displays);
}

void TFormScrn::FormClose(TObject*, TCloseAction&) {
  // Lines that come after this are neither shown nor stored.
  if (reader_) reader_->Stop();
  web_.reset();
  if (const std::optional<saver::Position> end = saver::PositionToStore(TextFader1->Sequence()))
    settings::StoreLineIndex(settings::KeyPath(), end->index, start_.fileName, end->shufflePass);
  ShowCursorAgain();
  SetScreenSaverRunning(false);
}

void TFormScrn::HideCursor() {
  if (cursorHidden_) return;
  ::ShowCursor(FALSE);
  cursorHidden_ = true;
}

void TFormScrn::ShowCursorAgain() {
  if (!cursorHidden_) return;
  ::ShowCursor(TRUE);
  cursorHidden_ = false;
}
