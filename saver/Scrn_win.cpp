#include "saver/Scrn.h"

TFormScrn::TFormScrn(TComponent* owner) : TForm(owner, "TFormScrn") {
  LoadDefinition([this] {
    Name = "FormScrn";
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetColor(clBlack);
    KeyPreview = true;
    SetCaption("FormScrn");
    SetBounds(277, 106, 265, 217);
    OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  });
}

void TFormScrn::FormKeyDown(TObject*, WORD&, TShiftState) { Close(); }
