#include "config/Cfg.h"

TFormCfg::TFormCfg(TComponent* owner) : TForm(owner, "TFormCfg") {
  LoadDefinition([this] {
    Name = "FormCfg";
    SetCaption("Glimmerline Screen Saver");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetLeft(187);
    SetTop(106);
    SetClientSize(323, 154);
  });
}
