// The saver mode's full-screen window.
#pragma once
#include "platform/Forms.h"

class TFormScrn : public TForm {
public:
  explicit TFormScrn(TComponent* owner);

private:
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
};
