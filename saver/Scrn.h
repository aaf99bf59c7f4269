// The saver mode's window: covers the whole desktop, shows the text file's
// lines on the primary monitor or on every monitor, and closes on any key, a
// left click or a mouse move of more than 5 pixels, remembering the line.
// The file is read off the window's thread, and read again when it changes.
// While the display is switched off the lines rest.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fader/TextFade.h"
#include "platform/Forms.h"
#include "platform/LinesReader.h"
#include "platform/WebReader.h"
#include "saver/TextAreas.h"
#include "settings/Settings.h"

class TFormScrn : public TForm {
public:
  explicit TFormScrn(TComponent* owner);
  // The window goes first, then the reader, whose end may wait a moment
  // for a read the system holds.
  ~TFormScrn() override;

  // The first text area in reading order; its sequence and timer drive
  // every area (TextFader1->TextAreas()).
  TTextFader* TextFader1 = nullptr;

  // Where the window reads the desktop and its monitors: from the system,
  // unless a test puts its own here before the window is shown.
  std::function<saver::Displays()> ReadDisplays;

  // How often the file is looked at for a change while the saver runs:
  // 30 seconds, unless the environment variable GLIMMERLINE_FILE_CHECK_MS
  // (which only tests set) gives a number of milliseconds.
  std::chrono::milliseconds FileCheckPeriod = LinesReader::kCheckEvery;

private:
  void FormActivate(TObject* sender);
  void AnyMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void FormClose(TObject* sender, TCloseAction& action);
  void AnyClick(TObject* sender);
  void FormDisplayStateChange(TObject* sender, TDisplayState state);
  void FormDisplayChange(TObject* sender);
  void FormLinesRead(TObject* sender);
  // FormLinesRead for a web address: lines as a file's; its message only
  // while no line has come (kept lines stay when an ask fails).
  void TakeWebNews();

  // The steps of FormActivate, in their order. The start the settings
  // store: the text file, the stored line index and the pass the run goes
  // on in (saver::PassToGoOnIn; none in file order).
  struct StoredStart {
    std::string fileName;
    std::int32_t startIndex = 0;
    std::optional<std::uint32_t> pass;
  };
  // Tells the system a saver runs, and asks for the display's state.
  void AnnounceSaver();
  // The window over the whole desktop; gives the primary monitor's
  // resolution.
  int CoverDesktop(const saver::Displays& displays);
  // The window's colour and font and the control's timings from the
  // settings; gives what the settings say about where to start.
  StoredStart ApplySettings(int pixelsPerInch);
  // A text area on each monitor that shows text, in reading order.
  void LayOutAreas(const saver::Displays& displays);
  // Starts reading the stored file off the window's thread; the sequence
  // rests until the lines come (FormLinesRead), and then starts after the
  // stored index.
  void ReadLines(const StoredStart& stored);
  // Remembers the cursor's place and hides it while the saver runs.
  void TakeCursor();

  // What FormLinesRead does with the first lines (later ones replace them)
  // and with a file that cannot be read. The first line change, one line
  // delay after the lines come, shows the line after the stored one in the
  // first area.
  void StartWith(text::LineList lines);
  // The message asking for a file (for a web address: naming it, and why
  // it shows nothing), over the covered screen; then the program ends.
  void AskForAFile(const std::string& message = "Please select a file in Settings.");

  void HideCursor();
  void ShowCursorAgain();

  // An area's text sized for its monitor's resolution.
  void FitFont(TTextArea& area, int pixelsPerInch, int primaryPixelsPerInch);

  settings::MonitorMode monitorMode_ = settings::MonitorMode::PrimaryOnly;
  // Where the run starts once the lines have come.
  StoredStart start_;
  // Reads the file, and again when it changes, until the window closes;
  // or, for a web address, asks it (the one or the other).
  std::unique_ptr<LinesReader> reader_;
  std::unique_ptr<WebReader> web_;
  // The lines have come and the sequence runs: later lines replace them.
  bool linesCame_ = false;
  // The stored font size; without one the window's font stays in pixels.
  std::optional<std::int32_t> fontPoints_;

  // Where the cursor was when the window was activated.
  TPoint StartCursorPos;
  // ShowCursor keeps a count: hide once, show once, however often the
  // window is activated or closed.
  bool cursorHidden_ = false;
  // The system reports the display's state to the window while it runs.
  PowerNotification displayState_;
};
