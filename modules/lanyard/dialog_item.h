// The web module's dialogs find their controls by id with the control's own type.
#pragma once

#include "vyx/vyx_window.h"

template <class T>
T* ControlOf(const CVyxWindow* dialog, int id) {
  return static_cast<T*>(dialog->GetDlgItem(id));
}
