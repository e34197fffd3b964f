/*
 * Turns a cancel answered to a progress report into EGraphicsAbort.
 */
#include "formats/image_coder.h"

#include "formats/graphics_exceptions.h"

void ImageCoder::ProgressOrAbort(int percent) {
  if (ReportProgress(percent))
    throw EGraphicsAbort();
}
