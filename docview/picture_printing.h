// Printing a picture on one page: placed by the page setup record, stretched into place, or resized
// with interpolation first when the record asks for it (never in a preview).
#pragma once

#include "dialogs/page_setup.h"
#include "include/progress_ops.h"
#include "vyx/win_rect.h"

class CPicture;
class QPainter;
class QPrinter;

// Draws the picture into its place on the page rectangle. Nothing for a picture without pixels.
void PrintPicture(QPainter& painter, const CPicture* picture, const WinRect& page, bool preview,
                  const PageSetupRecord& setup, const ProgressOps* progress);

// Prints the picture on one page of the printer, the page being the printer's printable area. False when
// the printer could not be started.
bool PrintPictureOnPrinter(QPrinter& printer, const CPicture* picture, bool preview, const PageSetupRecord& setup,
                           const ProgressOps* progress);
