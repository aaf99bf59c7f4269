// The saver mode's window: covers the whole desktop, shows the text file's
// lines through TextFader1 on the primary monitor, and closes on any key, a
// left click or a mouse move of more than 5 pixels, remembering the line.
// While the display is switched off the lines rest.
#pragma once
#include <cstdint>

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
