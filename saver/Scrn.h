// The saver mode's window: covers the whole desktop, shows the text file's
// lines on the primary monitor or on every monitor, and closes on any key, a
// left click or a mouse move of more than 5 pixels, remembering the line.
// While the display is switched off the lines rest.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fader/TextFade.h"
#include "platform/Forms.h"
#include "saver/TextAreas.h"
#include "settings/Settings.h"

class TFormScrn : public TForm {
public:
  explicit TFormScrn(TComponent* owner);

  // The first text area in reading order; its timer drives every area.
  TTextFader* TextFader1 = nullptr;

  // The text areas in reading order, TextFader1 first.
  std::vector<TTextFader*> TextAreas() const;

  // Where the window reads the desktop and its monitors: from the system,
  // unless a test puts its own here before the window is shown.
  std::function<saver::Displays()> ReadDisplays;

private:
  void FormActivate(TObject* sender);
  void AnyMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void FormClose(TObject* sender, TCloseAction& action);
  void AnyClick(TObject* sender);
  void FormDisplayStateChange(TObject* sender, TDisplayState state);
  void FormDisplayChange(TObject* sender);
  void TextFader1Frame(TObject* sender);

  // The steps of FormActivate, in their order. The start the settings
  // store: the text file and the stored line index.
  struct StoredStart {
    std::string fileName;
    std::int32_t startIndex = 0;
  };
  // Tells the system a saver runs, and asks for the display's state.
  void AnnounceSaver();
  // The window over the whole desktop; gives the primary monitor's
  // resolution.
  int CoverDesktop(const saver::Displays& displays);
  // The window's colour and font and the control's timings from the
  // settings; gives what the settings say about where to start.
  StoredStart ApplySettings(int pixelsPerInch);
  // The lines of the file; on failure the message, and the program ends.
  bool LoadLines(const std::string& fileName);
  // A text area on each monitor that shows text.
  void LayOutAreas(const saver::Displays& displays);
  // The first line change shows the line after the stored one in the
  // first area.
  void StartAfter(std::int32_t storedIndex);
  // Remembers the cursor's place and hides it while the lines show.
  void TakeCursor(bool loaded);

  void HideCursor();
  void ShowCursorAgain();

  // An area after the first: it shows the lines its place in reading order
  // gives it, in step with TextFader1.
  struct Follower {
    TTextFader* area;
    std::string previous;
    std::string current;
  };
  TTextFader* NewArea();
  // The area's text sized for its monitor's resolution.
  void FitFont(TTextFader& area, int pixelsPerInch, int primaryPixelsPerInch);
  // The followers' texts for the lines the first area shows and showed.
  void TakeFollowerTexts();
  // Each follower shows the frame the first area shows.
  void ShowFollowerFrames();

  settings::MonitorMode monitorMode_ = settings::MonitorMode::PrimaryOnly;
  // The stored font size; without one the window's font stays in pixels.
  std::optional<std::int32_t> fontPoints_;
  saver::AreaLines areaLines_{settings::MonitorMode::PrimaryOnly, 1};
  std::vector<Follower> followers_;
  // The line the saver starts after, resolved against the file.
  std::int32_t startIndex_ = -1;
  // The first area's line now and before the last change, -1 for none.
  int firstShown_ = -1;
  int previousFirst_ = -1;
  // TextFader1's count of line changes when the followers last took theirs.
  std::uint32_t lineChangesSeen_ = 0;

  // Where the cursor was when the window was activated.
  TPoint StartCursorPos;
  // The control's count of line changes when the window was activated.
  std::uint32_t lineChangesAtActivation_ = 0;
  // ShowCursor keeps a count: hide once, show once, however often the
  // window is activated or closed.
  bool cursorHidden_ = false;
  // The system reports the display's state to the window while it runs.
  PowerNotification displayState_;
};
