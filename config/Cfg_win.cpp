#include "config/Cfg.h"

#include <shellapi.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/About.h"
#include "config/PlaceControl.h"
#include "config/Placement.h"
#include "platform/CommandLineArguments.h"
#include "platform/Dpi.h"
#include "platform/ScopeExit.h"
#include "settings/Defaults.h"
#include "settings/PolicyStore.h"
#include "settings/SettingsStore.h"
#include "text/WebAsking.h"

namespace {

// Takes each stored value into the control or common dialog that holds it.
class DialogSettings final : public settings::SettingsReceiver {
public:
  explicit DialogSettings(TFormCfg& form) : form_(form) {}

  void Filename(const std::string& fileName) override {
    form_.EditSource->SetText(fileName);
    // The file dialog opens where the file is; an address names no folder.
    form_.OpenDialog1->FileName = text::IsWebAddress(fileName) ? std::string() : fileName;
  }
  void Color(std::int32_t color) override { form_.ColorDialog1->Color = color; }
  void FontName(const std::string& name) override { Font().SetName(name); }
  void FontBold(bool bold) override {
    if (bold) Font().SetStyle({.Bold = true});
  }
  void FontColor(std::int32_t color) override { Font().SetColor(color); }
  void FontItalic(bool italic) override {
    if (!italic) return;
    TFontStyles style = Font().Style();
    style.Italic = true;
    Font().SetStyle(style);
  }
  void FontSize(std::int32_t points) override { Font().SetSize(points); }
  void FadeDelay(std::int32_t milliseconds) override { form_.SpinEditFadeDelay->SetValue(milliseconds); }
  void FadeStep(std::int32_t percent) override { form_.SpinEditFadeStep->SetValue(percent); }
  void LineDelay(std::int32_t seconds) override { form_.SpinEditLineDelay->SetValue(seconds); }
  void Monitors(settings::MonitorMode mode) override {
    form_.ComboBoxMonitors->SetItemIndex(static_cast<int>(mode));
  }
  void Order(settings::LineOrder order) override { form_.ComboBoxOrder->SetItemIndex(static_cast<int>(order)); }
  void Drift(bool on) override { form_.CheckBoxDrift->SetChecked(on); }

private:
  TFont& Font() { return form_.FontDialog1->Font(); }
  TFormCfg& form_;
};

// The running module's full path, wide as the shell takes it: the module
// may sit in a folder named in any script.
std::wstring ModuleFileName() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
}

// The window that asked for the dialog: the handle after the mode letter of
// the first argument ("/c:1234").
HWND HostWindow() {
  const std::vector<std::string> arguments = ProgramArguments();
  return WindowFromHandle(HandleAfterMarks(arguments.empty() ? std::string() : arguments.front(), " -/:Cc"));
}

// The top-left corner of a visible window, which may be another program's.
// This program is aware of each monitor's resolution, so the system gives
// it in physical pixels, as it places the dialog.
std::optional<TPoint> VisibleCorner(HWND window) {
  RECT r{};
  if (!window || !::IsWindowVisible(window) || !::GetWindowRect(window, &r)) return std::nullopt;
  return TPoint{r.left, r.top};
}

std::optional<cfg::PlacedWindow> DisplayProperties() {
  HWND window = ::FindWindowA(nullptr, "Display Properties");
  const std::optional<TPoint> corner = VisibleCorner(window);
  if (!corner) return std::nullopt;
  return cfg::PlacedWindow{*corner, MonitorPixelsPerInch(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST))};
}

// The five settings the font dialog edits.
constexpr const char* kFontSettings[] = {settings::kFontName, settings::kFontBold, settings::kFontColor,
                                         settings::kFontItalic, settings::kFontSize};

}  // namespace

TFormCfg::TFormCfg(TComponent* owner) : TForm(owner, "TFormCfg"), policies_(settings::ReadPolicies()) {
  LoadDefinition([this] {
    Name = "FormCfg";
    ControlStyle |= csAcceptsControls;
    PixelsPerInch = 96;
    SetCaption("Glimmerline Screen Saver");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetLeft(187);
    SetTop(106);
    // Rows below the first design, for the monitors, the order, where the
    // text comes from and drift: every control of that design keeps its
    // place. A last row holds the line about managed settings when there
    // are any.
    SetClientSize(323, policies_.AnyManaged() ? 330 : 298);
    SetColor(clBtnFace);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Font().SetColor(clWindowText);
    Font().SetCharset(DEFAULT_CHARSET);
    OnCreate = [this](TObject* sender) { FormCreate(sender); };

    auto button = [this](const char* name, int left, int top, const char* caption, void (TFormCfg::*click)(TObject*)) {
      auto* b = cfg::Place<TButton>(this, this, name, left, top, 75, 25, caption);
      b->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
      return b;
    };
    ButtonOk = button("ButtonOk", 232, 16, "Ok", &TFormCfg::ButtonOkClick);
    ButtonOk->Default = true;
    ButtonCancel = button("ButtonCancel", 232, 48, "Cancel", &TFormCfg::ButtonCancelClick);
    ButtonCancel->Cancel = true;
    ButtonTest = button("ButtonTest", 232, 112, "&Test", &TFormCfg::ButtonTestClick);
    ButtonFont = button("ButtonFont", 16, 16, "Fo&nt", &TFormCfg::ButtonFontClick);
    ButtonBackground = button("ButtonBackground", 16, 48, "&Background", &TFormCfg::ButtonBackgroundClick);
    ButtonFile = button("ButtonFile", 16, 80, "&File", &TFormCfg::ButtonFileClick);
    ButtonApply = button("ButtonApply", 232, 80, "&Apply", &TFormCfg::ButtonApplyClick);
    ButtonApply->SetEnabled(false);
    // Every mnemonic is the dialog's only one: the dialog manager clicks a
    // button by its mnemonic only when no other control shares it.
    ButtonAbout = button("ButtonAbout", 16, 112, "Abo&ut", &TFormCfg::ButtonAboutClick);

    Panel1 = cfg::Place<TPanel>(this, this, "Panel1", 97, 16, 129, 121);
    Panel1->BevelInner = TPanelBevel::bvRaised;
    Panel1->BevelOuter = TPanelBevel::bvLowered;
    auto spinEdit = [this](const char* name, int top, std::int32_t value) {
      auto* s = cfg::Place<TSpinEdit>(this, Panel1, name, 72, top, 41, 22);
      s->SetValue(value);
      s->OnChange = [this](TObject* sender) { SpinEditChange(sender); };
      return s;
    };
    // Each label just before its edit: screen readers name an edit after the
    // static window that precedes it.
    LabelFadeDelay = cfg::Place<TLabel>(this, Panel1, "LabelFadeDelay", 8, 21, 54, 13, "Fade &Delay");
    SpinEditFadeDelay = spinEdit("SpinEditFadeDelay", 17, settings::kDefaultFadeDelay);
    Label2FadeStep = cfg::Place<TLabel>(this, Panel1, "Label2FadeStep", 8, 55, 49, 13, "Fade &Step");
    SpinEditFadeStep = spinEdit("SpinEditFadeStep", 51, settings::kDefaultFadeStep);
    LabelLineDelay = cfg::Place<TLabel>(this, Panel1, "LabelLineDelay", 8, 89, 50, 13, "&Line Delay");
    SpinEditLineDelay = spinEdit("SpinEditLineDelay", 85, settings::kDefaultLineDelay);

    // Two rows below the rest, last in the tab order: in each, the label in
    // the left buttons' column, the list across the panel's and the right
    // buttons' columns, both centred on the row's line; the rows are as far
    // apart as the buttons. Each list's items are the stored numbers in
    // order.
    LabelMonitors = cfg::Place<TLabel>(this, this, "LabelMonitors", 16, 150, 44, 13, "&Monitors");
    ComboBoxMonitors = cfg::Place<TComboBox>(this, this, "ComboBoxMonitors", 97, 146, 210, 21);
    ComboBoxMonitors->Items = {"Primary monitor only", "Same line on every monitor",
                               "A line of its own on each monitor"};
    ComboBoxMonitors->SetItemIndex(static_cast<int>(settings::kDefaultMonitors));
    ComboBoxMonitors->OnChange = [this](TObject* sender) { ComboBoxMonitorsChange(sender); };
    LabelMonitors->FocusControl = ComboBoxMonitors;

    LabelOrder = cfg::Place<TLabel>(this, this, "LabelOrder", 16, 182, 30, 13, "&Order");
    ComboBoxOrder = cfg::Place<TComboBox>(this, this, "ComboBoxOrder", 97, 178, 210, 21);
    ComboBoxOrder->Items = {"In file order", "Shuffled"};
    ComboBoxOrder->SetItemIndex(static_cast<int>(settings::kDefaultOrder));
    ComboBoxOrder->OnChange = [this](TObject* sender) { ComboBoxOrderChange(sender); };
    LabelOrder->FocusControl = ComboBoxOrder;

    // A row below the order, as the other rows: the file's path or a web
    // address, typed or filled in by the File button; under the edit, in a
    // line of its own, which of the two is in use.
    LabelSource = cfg::Place<TLabel>(this, this, "LabelSource", 16, 214, 45, 13, "Te&xt from");
    EditSource = cfg::Place<TEdit>(this, this, "EditSource", 97, 210, 210, 21);
    EditSource->OnChange = [this](TObject* sender) { EditSourceChange(sender); };
    LabelSource->FocusControl = EditSource;
    LabelSourceKind = cfg::Place<TLabel>(this, this, "LabelSourceKind", 97, 236, 210, 13, "");

    // A row below the source, in the lists' column, last in the tab order.
    CheckBoxDrift = cfg::Place<TCheckBox>(this, this, "CheckBoxDrift", 97, 258, 210, 17, "D&rift against burn-in");
    CheckBoxDrift->OnClick = [this](TObject* sender) { CheckBoxDriftClick(sender); };

    // In the labels' column, a row below drift; no mnemonic, no tab stop.
    LabelManaged = cfg::Place<TLabel>(this, this, "LabelManaged", 16, 294, 213, 13,
                                      "Some settings are managed by your organization.");
    LabelManaged->SetVisible(policies_.AnyManaged());

    FontDialog1 = new TFontDialog(this);
    FontDialog1->Name = "FontDialog1";
    FontDialog1->Font().SetName("MS Sans Serif");
    FontDialog1->Font().SetColor(settings::kDefaultFontColor);
    FontDialog1->Font().SetHeight(-32);
    FontDialog1->Font().SetStyle({});
    FontDialog1->Font().SetCharset(DEFAULT_CHARSET);
    FontDialog1->Options = fdEffects;
    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->Name = "ColorDialog1";
    ColorDialog1->Color = settings::kDefaultColor;
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Name = "OpenDialog1";
    OpenDialog1->Options = ofHideReadOnly | ofEnableSizing;
  });
}

void TFormCfg::FormCreate(TObject*) {
  DisableManagedControls();
  LoadSettings();

  // Beside the window that asked for the dialog, else beside the system's
  // display settings, else where it was designed to open. The window is
  // made later, laid out for the monitor at that place.
  const TPoint place =
      cfg::SettingsDialogPlace(VisibleCorner(HostWindow()), DisplayProperties(), {Left(), Top()}, PrimaryPixelsPerInch());
  SetTop(place.Y);
  SetLeft(place.X);
}

void TFormCfg::DisableManagedControls() {
  const auto disableIf = [this](const char* name, std::initializer_list<TControl*> controls) {
    if (!policies_.Managed(name)) return;
    for (TControl* c : controls) c->SetEnabled(false);
  };
  // The font dialog stays open to the user while any part of the font is
  // theirs; the managed parts are put back after it.
  if (std::all_of(std::begin(kFontSettings), std::end(kFontSettings),
                  [this](const char* name) { return policies_.Managed(name); }))
    ButtonFont->SetEnabled(false);
  disableIf(settings::kColor, {ButtonBackground});
  disableIf(settings::kFilename, {ButtonFile, LabelSource, EditSource});
  // A label goes with its control: its mnemonic would lead nowhere.
  disableIf(settings::kFadeDelay, {LabelFadeDelay, SpinEditFadeDelay});
  disableIf(settings::kFadeStep, {Label2FadeStep, SpinEditFadeStep});
  disableIf(settings::kLineDelay, {LabelLineDelay, SpinEditLineDelay});
  disableIf(settings::kMonitors, {LabelMonitors, ComboBoxMonitors});
  disableIf(settings::kOrder, {LabelOrder, ComboBoxOrder});
  disableIf(settings::kDrift, {CheckBoxDrift});
}

void TFormCfg::KeepManagedFont() {
  TFont& font = FontDialog1->Font();
  const auto number = [this](const char* name) { return std::get<std::int32_t>(*policies_.Mandatory(name)); };
  if (policies_.Managed(settings::kFontName))
    font.SetName(std::get<std::string>(*policies_.Mandatory(settings::kFontName)));
  if (policies_.Managed(settings::kFontColor)) font.SetColor(number(settings::kFontColor));
  if (policies_.Managed(settings::kFontSize)) font.SetSize(number(settings::kFontSize));
  TFontStyles style = font.Style();
  if (policies_.Managed(settings::kFontBold)) style.Bold = number(settings::kFontBold) != 0;
  if (policies_.Managed(settings::kFontItalic)) style.Italic = number(settings::kFontItalic) != 0;
  font.SetStyle(style);
}

void TFormCfg::LoadSettings() {
  // Nothing about the registry reaches the user: a key that cannot be
  // opened loads nothing and leaves Apply as it was.
  settings::ReadResult result = settings::ReadResult::KeyNotOpened;
  try {
    DialogSettings receiver(*this);
    result = settings::LoadAll(settings::KeyPath(), receiver, policies_);
  } catch (...) {
  }
  ShowSourceKind();
  // Only now: setting the spin edits raised change notices that enabled it.
  // A key read in part asks to be saved whole, unless nothing in it is the
  // user's to save.
  if (result == settings::ReadResult::Complete)
    ButtonApply->SetEnabled(false);
  else if (result == settings::ReadResult::Stopped)
    ButtonApply->SetEnabled(!policies_.AllManaged());
}

void TFormCfg::SaveSettings() {
  try {
    TFont& font = FontDialog1->Font();
    settings::SettingsToSave values;
    values.Filename = EditSource->Text();
    values.Color = ColorDialog1->Color;
    values.FontBold = font.Style().Bold;
    values.FontColor = font.Color();
    values.FontItalic = font.Style().Italic;
    values.FontName = font.Name();
    values.FontSize = font.Size();
    values.FadeDelay = SpinEditFadeDelay->Value();
    values.FadeStep = SpinEditFadeStep->Value();
    values.LineDelay = SpinEditLineDelay->Value();
    values.Monitors = settings::MonitorModeFromStored(ComboBoxMonitors->ItemIndex());
    values.Order = settings::LineOrderFromStored(ComboBoxOrder->ItemIndex());
    values.Drift = CheckBoxDrift->Checked();
    settings::SaveAll(settings::KeyPath(), values, policies_);
  } catch (...) {
  }
  ButtonApply->SetEnabled(false);
}

void TFormCfg::ButtonOkClick(TObject*) {
  // With every setting managed there is nothing of the user's to save.
  if (!policies_.AllManaged()) SaveSettings();
  Close();
}

void TFormCfg::ButtonCancelClick(TObject*) { Close(); }

void TFormCfg::ButtonTestClick(TObject*) {
  // The saver shows what is stored, not what is on the dialog now; the
  // dialog does not wait for it.
  ::ShellExecuteW(Handle(), nullptr, ModuleFileName().c_str(), L"/S", nullptr, SW_SHOWNORMAL);
}

void TFormCfg::ButtonFontClick(TObject*) {
  if (!FontDialog1->Execute(Handle())) return;
  KeepManagedFont();
  ButtonApply->SetEnabled(true);
}

void TFormCfg::ButtonBackgroundClick(TObject*) {
  if (ColorDialog1->Execute(Handle())) ButtonApply->SetEnabled(true);
}

void TFormCfg::ButtonFileClick(TObject*) {
  if (!OpenDialog1->Execute(Handle())) return;
  EditSource->SetText(OpenDialog1->FileName);
  ShowSourceKind();
  ButtonApply->SetEnabled(true);
}

void TFormCfg::EditSourceChange(TObject*) {
  ShowSourceKind();
  ButtonApply->SetEnabled(true);
}

void TFormCfg::ShowSourceKind() {
  const std::string& source = EditSource->Text();
  LabelSourceKind->SetCaption(source.empty()                  ? "None yet: pick a file or type an address"
                              : text::IsWebAddress(source) ? "A web address, kept for offline runs"
                                                           : "A file");
}

void TFormCfg::ButtonApplyClick(TObject*) { SaveSettings(); }

void TFormCfg::ButtonAboutClick(TObject*) {
  auto* box = new TAboutBox(this);
  ScopeExit release([box] { box->Release(); });
  const TPoint place = cfg::AboutBoxPlace({{Left(), Top()}, CurrentPixelsPerInch()});
  box->SetTop(place.Y);
  box->SetLeft(place.X);
  box->ShowModal();
}

void TFormCfg::SpinEditChange(TObject*) { ButtonApply->SetEnabled(true); }

void TFormCfg::ComboBoxMonitorsChange(TObject*) { ButtonApply->SetEnabled(true); }

void TFormCfg::ComboBoxOrderChange(TObject*) { ButtonApply->SetEnabled(true); }

void TFormCfg::CheckBoxDriftClick(TObject*) { ButtonApply->SetEnabled(true); }
