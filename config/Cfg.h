// The settings dialog.
#pragma once
#include "platform/Forms.h"

class TFormCfg : public TForm {
public:
  explicit TFormCfg(TComponent* owner);
};
