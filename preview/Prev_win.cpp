#include "preview/Prev.h"

TFormPrev::TFormPrev(TComponent* owner) : TForm(owner, "TFormPrev") {
  LoadDefinition([this] {
    Name = "FormPrev";
    SetCaption("FormPrev");
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
  });
}

void TFormPrev::FormCreate(TObject*) { Application->Terminate(); }
