// The saver mode's window: covers the whole desktop, shows the text file's
// lines through TextFader1 on the primary monitor, and closes on any key, a
// left click or a mouse move of more than 5 pixels, remembering the line.
// While the display is switched off the lines rest.
#pragma once
#include <cstdint>
#include <string>

#include "fader/TextFade.h"
#include "platform/Forms.h"

class TFormScrn : public TForm {
public:
  explicit TFormScrn(TComponent* owner);

  TTextFader* TextFader1 = nullptr;

private:
  void FormActivate(TObject* sender);
  void AnyMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void FormClose(TObject* sender, TCloseAction& action);
  void AnyClick(TObject* sender);
  void FormDisplayStateChange(TObject* sender, TDisplayState state);

  // The steps of FormActivate, in their order. The start the settings
  // store: the text file and the stored line index.
  struct StoredStart {
    std::string fileName;
    std::int32_t startIndex = 0;
  };
  // Tells the system a saver runs, and asks for the display's state.
  void AnnounceSaver();
  // The window over the whole desktop, the text on the primary monitor;
  // gives that monitor's resolution.
  int CoverDesktop();
  // The window's colour and font and the control's timings from the
  // settings; gives what the settings say about where to start.
  StoredStart ApplySettings(int pixelsPerInch);
  // The lines of the file; on failure the message, and the program ends.
  bool LoadLines(const std::string& fileName);
  // The first line change shows the line after the stored one.
  void StartAfter(std::int32_t storedIndex);
  // Remembers the cursor's place and hides it while the lines show.
  void TakeCursor(bool loaded);

  void HideCursor();
  void ShowCursorAgain();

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
