// Buttons, check boxes, labels, edits, drop-down lists and panels. Buttons and labels are the system's own
// BUTTON and STATIC windows, so that the dialog keys (Tab, Enter, Escape,
// accelerators) and accessibility tools treat them as in any dialog.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Controls.h"

// A push button. Its click comes from the system's button (mouse, Space,
// accelerator, Enter); a modal result ends the modal form it sits on.
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);

  // Read when the window is made. Enter clicks the default button unless
  // another button has the focus; Escape clicks the cancel button. They
  // carry the dialog identifiers IDOK and IDCANCEL that the dialog keys use.
  bool Default = false;
  bool Cancel = false;
  int ModalResult = 0;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Click() override;

private:
  bool ShowsDefaultFrame() const;
  // `notification` is the button's BN_ code.
  LRESULT CNCommand(WORD notification);
  LRESULT CMDefaultFrames();
  LRESULT BMSetStyle(DWORD style, bool redraw);
};

// A check box: the system's button that turns its tick on and off itself
// (mouse, Space, accelerator), its caption beside it.
class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return checked_; }
  void SetChecked(bool value);

  // The user turned the tick over; not when the program sets it.
  TNotifyEvent OnClick;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HandleCreated() override;

private:
  LRESULT CNCommand(WORD notification);

  bool checked_ = false;
};

enum class TCursor { crDefault, crHandPoint };

// A line or block of text on its parent's colour.
class TLabel : public TWinControl {
public:
  explicit TLabel(TComponent* owner);

  // Read when the window is made. A centred label always breaks between
  // words when its text is wider than it is.
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool WordWrap = false;
  TCursor Cursor = TCursor::crDefault;
  // The label takes the size of its text at loading end and whenever its
  // caption or font changes.
  bool AutoSize = true;
  // The control that the label's accelerator focuses; none leads nowhere.
  // The dialog keys move the focus on from the label to the next tab stop,
  // so the label comes just before its control, which is also where screen
  // readers look for the control's name.
  TWinControl* FocusControl = nullptr;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Loaded() override;
  void CaptionChanged() override;
  void FontChanged() override;

private:
  void AdjustBounds();
  // The window under the cursor, the hit-test code and the mouse message.
  LRESULT WMSetCursor(HWND window, WORD hitTest, WORD mouseMessage);
};

// A drop-down list: the system's combo box that shows the chosen item and
// lists the others below it; nothing can be typed in. Its height is the
// field's, which the font decides.
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* owner);

  // Read when the window is made.
  std::vector<std::string> Items;
  // The chosen item, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // The user chose another item (mouse or keyboard); not when the program
  // sets one.
  TNotifyEvent OnChange;

  void SetBounds(int left, int top, int width, int height) override;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HandleCreated() override;

private:
  // The window's height with its list dropped: room for every item.
  int DroppedHeight(int fieldHeight) const;
  LRESULT CNCommand(WORD notification);

  int itemIndex_ = -1;
};

// A one-line edit box: the system's EDIT, its text scrolling sideways when
// it is longer than the box.
class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* owner);

  std::string Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }

  // The user changed the text (typed, pasted, cut); not when the program
  // sets it.
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CaptionChanged() override;

private:
  std::string WindowText();
  // `notification` is the edit's EN_ code.
  LRESULT CNCommand(WORD notification);

  // The program is setting the window's text: its change notice is no
  // user's.
  bool setting_ = false;
};

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

// A container with a bevelled frame; the keyboard moves into its controls.
class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner);

  // Read when the panel paints: the outer bevel, then the inner one
  // inside it, each one pixel wide.
  TPanelBevel BevelInner = TPanelBevel::bvNone;
  TPanelBevel BevelOuter = TPanelBevel::bvRaised;

protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
};
