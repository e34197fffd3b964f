// The setup's dialogs are made of the toolkit's standard controls (the setup stands apart from the suite's
// owner-drawn look): the control factory that the dialog templates are built with.
#pragma once

#include "vyx/dialog_template.h"

// A standard label, edit, check box, radio button, push button, group box or progress bar for the template
// row; null for other kinds, which the builder makes itself.
QWidget* MakeSetupControl(const DialogControl& control, QWidget* parent);
