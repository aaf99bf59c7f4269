// The settings dialog: edits the saver's settings, saves them on Ok and
// Apply, starts a test run of the saver and shows the About box. A setting
// the organization manages shows the value in force, its control disabled,
// and is never saved.
#pragma once
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Spin.h"
#include "platform/StdCtrls.h"
#include "settings/Policy.h"

class TFormCfg : public TForm {
public:
  explicit TFormCfg(TComponent* owner);

  TButton* ButtonOk;
  TButton* ButtonCancel;
  TButton* ButtonTest;
  TButton* ButtonFont;
  TButton* ButtonBackground;
  TButton* ButtonFile;
  TButton* ButtonApply;
  TButton* ButtonAbout;
  TPanel* Panel1;
  TLabel* LabelFadeDelay;
  TLabel* Label2FadeStep;
  TLabel* LabelLineDelay;
  TSpinEdit* SpinEditFadeDelay;
  TSpinEdit* SpinEditFadeStep;
  TSpinEdit* SpinEditLineDelay;
  TLabel* LabelMonitors;
  TComboBox* ComboBoxMonitors;
  TLabel* LabelOrder;
  TComboBox* ComboBoxOrder;
  // Where the lines come from: a file's path (the File button fills it
  // in) or a web address typed in; below it, which of the two it is.
  TLabel* LabelSource;
  TEdit* EditSource;
  TLabel* LabelSourceKind;
  TCheckBox* CheckBoxDrift;
  // Shown, a row below the rest, only when some setting is managed.
  TLabel* LabelManaged;
  TFontDialog* FontDialog1;
  TColorDialog* ColorDialog1;
  TOpenDialog* OpenDialog1;

private:
  void FormCreate(TObject* sender);
  void ButtonOkClick(TObject* sender);
  void ButtonCancelClick(TObject* sender);
  void ButtonTestClick(TObject* sender);
  void ButtonFontClick(TObject* sender);
  void ButtonBackgroundClick(TObject* sender);
  void ButtonFileClick(TObject* sender);
  void ButtonApplyClick(TObject* sender);
  void ButtonAboutClick(TObject* sender);
  void SpinEditChange(TObject* sender);
  void ComboBoxMonitorsChange(TObject* sender);
  void ComboBoxOrderChange(TObject* sender);
  void EditSourceChange(TObject* sender);
  void CheckBoxDriftClick(TObject* sender);

  void DisableManagedControls();
  // Puts the managed parts of the font back after the font dialog.
  void KeepManagedFont();
  // Says under the edit whether a file or a web address is in use.
  void ShowSourceKind();
  void LoadSettings();
  void SaveSettings();

  // Read once, as the dialog opens: what it shows and what it may save.
  settings::Policies policies_;
};
