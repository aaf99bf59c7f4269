// A spin edit: the system's edit box with up and down arrows inside its
// right edge. It holds any whole 32-bit number (no bounds), steps by 1 with
// the arrows and the Up and Down keys, and reads text that is no whole
// number as 0.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Controls.h"

class TSpinEdit : public TWinControl {
public:
  explicit TSpinEdit(TComponent* owner);

  std::string Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }
  std::int32_t Value() const;
  void SetValue(std::int32_t value);
  // What an arrow or the Up and Down keys do: one step up (delta > 0) or down.
  void Step(int delta);

  // Every change of the text: typed, pasted, stepped or set. Not while the
  // form definition is read.
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HandleCreated() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void CaptionChanged() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  virtual void Change();

private:
  class TSpinButton;
  std::string WindowText();
  void LayoutButton();
  // `notification` is the edit's EN_ code.
  LRESULT CNCommand(WORD notification);
  // `keyData` holds the repeat count, scan code and state bits.
  LRESULT WMChar(unsigned code, UINT keyData);

  TSpinButton* button_;
};
