/*
 * Places a picture on a page rectangle by the page setup record, then draws it one of two ways:
 * stretched by the painter as it is drawn, or resized beforehand to the target's own pixel size.
 * The printer entry point opens a painter, passes the printable area moved to the origin 0,0, and
 * ends the painting.
 */
#include "docview/picture_printing.h"

#include <QPainter>
#include <QPrinter>

#include "picture/picture.h"
#include "picture/resample.h"
#include "platform/ui_hooks.h"
#include "vyx/picture_bitmap.h"

void PrintPicture(QPainter& painter, const CPicture* picture, const WinRect& page, bool preview,
                  const PageSetupRecord& setup, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return;
  const WinRect target = PlacePictureOnPage(setup, picture->GetWidth(), picture->GetHeight(), page);
  if (target.Width() <= 0 || target.Height() <= 0) return;
  if (preview || setup.extrapolations == 0) {
    DrawPicture(painter, target.ToQRect(), picture);
    return;
  }
  platform::WaitCursorScope wait;
  CPicture resized;
  // The resize works on a copy since the caller's picture is const; when the copy fails, the
  // resize is not tried.
  if (resized.Copy(picture) == 0 || ResizePicture(&resized, target.Width(), target.Height(), progress) == 0) {
    DrawPicture(painter, target.ToQRect(), picture);  // no memory for the resized copy: print it stretched
    return;
  }
  DrawPicture(painter, target.ToQRect(), &resized);
}

bool PrintPictureOnPrinter(QPrinter& printer, const CPicture* picture, bool preview, const PageSetupRecord& setup,
                           const ProgressOps* progress) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  PrintPicture(painter, picture, {0, 0, area.width(), area.height()}, preview, setup, progress);
  // Ending can fail too, and that also gives false.
  return painter.end();
}
