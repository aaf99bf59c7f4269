// The preview mode's form, which draws into the host window it is given.
#pragma once
#include "platform/Forms.h"

class TFormPrev : public TForm {
public:
  explicit TFormPrev(TComponent* owner);

private:
  void FormCreate(TObject* sender);
};
