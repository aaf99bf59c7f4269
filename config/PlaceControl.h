// How the form definitions of the settings dialog and the About box make
// each control: created with its owner, named, placed in its parent at its
// designed bounds (client pixels at 96 pixels per inch) and captioned.
#pragma once
#include <string>

#include "platform/Controls.h"

namespace cfg {

template <class TControlClass>
TControlClass* Place(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                     int height, const std::string& caption = {}) {
  auto* control = new TControlClass(owner);
  control->Name = name;
  control->SetBounds(left, top, width, height);
  control->SetCaption(caption);
  control->SetParent(parent);
  return control;
}

}  // namespace cfg
