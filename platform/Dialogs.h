// The system's common dialogs for a font, a colour and a file to open. Each
// runs modally over its owner window and keeps what the user confirmed;
// cancelling changes nothing.
#pragma once
#include <windows.h>

#include <array>
#include <string>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "values/Types.h"

enum : unsigned {
  fdEffects = 1u << 0,  // colour, underline and strike-out can be chosen
};

class TFontDialog : public TComponent {
public:
  explicit TFontDialog(TComponent* owner) : TComponent(owner) {}

  TFont& Font() { return font_; }
  unsigned Options = fdEffects;

  // True when the user confirmed a font, which Font() then holds.
  bool Execute(HWND owner);

private:
  TFont font_;
};

class TColorDialog : public TComponent {
public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}

  TColor Color = clBlack;

  bool Execute(HWND owner);

private:
  // The dialog's sixteen custom colours last as long as it does.
  std::array<COLORREF, 16> customColors_ = {
      0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
      0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};

enum : unsigned {
  ofHideReadOnly = 1u << 0,  // no read-only box
  ofEnableSizing = 1u << 1,  // the dialog can be resized
};

class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  // The full path of the chosen file, in any script; it need not exist.
  std::string FileName;
  unsigned Options = 0;

  bool Execute(HWND owner);
};
