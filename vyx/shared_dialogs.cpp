/*
 * Points the suite's colour dialog hook at the shared dialogs library, then starts that library;
 * the hook stays set even when the start answers 0.
 */
#include "vyx/shared_dialogs.h"

#include <QString>

#include "include/ovx_dialogs.h"
#include "vyx/color_well.h"

int InitializeSharedDialogs() {
  SetSuiteColorDialog([](ColorRef colour, const QString& title) {
    return static_cast<ColorRef>(ovxDlgOpenColorDialog(colour, title.toUtf8().constData()));
  });
  return ovxDlgInitialize();
}
