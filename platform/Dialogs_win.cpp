/*
 * Each Execute fills the system dialog's structure from the component's current values, runs the
 * dialog modally over the owner, and copies results back only when the dialog returns true.
 */
#include "platform/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "text/WideText.h"

bool TFontDialog::Execute(HWND owner) {
  LOGFONTW font = font_.LogFont();
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &font;
  cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
  if (Options & fdEffects) cf.Flags |= CF_EFFECTS;
  cf.rgbColors = ColorToRGB(font_.Color());
  if (!::ChooseFontW(&cf)) return false;
  font_.SetLogFont(font);
  // The colour is taken only when effects were offered; otherwise the font keeps its own colour.
  if (Options & fdEffects) font_.SetColor(static_cast<TColor>(cf.rgbColors));
  return true;
}

bool TColorDialog::Execute(HWND owner) {
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = ColorToRGB(Color);
  // The dialog edits this member array in place, so custom colours carry over to later calls.
  cc.lpCustColors = customColors_.data();
  cc.Flags = CC_RGBINIT;
  if (!::ChooseColorA(&cc)) return false;
  Color = static_cast<TColor>(cc.rgbResult);
  return true;
}

bool TOpenDialog::Execute(HWND owner) {
  // Room for any path the system allows, the stored name included.
  const std::wstring start = WideFromUtf8(FileName);
  // For example, a 40000-character stored name gets 40001 slots, leaving room for its terminator.
  std::vector<wchar_t> name(std::max<std::size_t>(start.size() + 1, 32768), L'\0');
  // The rest stays zeroed, so the copied name is already terminated.
  std::copy(start.begin(), start.end(), name.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.Flags = OFN_EXPLORER;
  if (Options & ofHideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (Options & ofEnableSizing) ofn.Flags |= OFN_ENABLESIZING;
  if (!::GetOpenFileNameW(&ofn)) return false;
  FileName = Utf8FromWide(name.data());
  return true;
}
