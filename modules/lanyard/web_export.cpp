/*
 * Turns a picture into a web JPEG or PNG by changing it in place and then encoding the result.
 * ExportWebPicture corrects the caller's options, runs the steps that are switched on and hands
 * over to Encode, which picks the encoder by format. The changes stay in the picture even when
 * encoding fails, so a caller that still needs the original must pass a copy.
 */
#include "modules/lanyard/web_export.h"

#include <algorithm>
#include <cstring>

#include "engine/color_reduction.h"
#include "engine/pixel_ops.h"
#include "formats/jpeg_file.h"
#include "formats/png_file.h"
#include "modules/lanyard/webtools/color_key.h"
#include "picture/picture.h"
#include "picture/resample.h"

namespace {

constexpr int kLargestSide = 32000;

// Both encoders answer 1 for success; this maps it to 0 for a file or to the encoded length for
// memory, and everything else to -1.
int Encode(CPicture* picture, const WebExportOptions& options, ProgressOps* progress, int trueColor,
           const char* path) {
  if (options.format == kWebFormatJpeg) {
    if (path != nullptr)
      return SaveJpegFile(path, picture, progress, options.compression, options.interlaced, -1, -1, -1, -1) == 1 ? 0
                                                                                                                : -1;
    int size = 0;
    return JpegRoundTrip(picture, progress, options.compression, options.interlaced, &size) == 1 ? size : -1;
  }
  if (options.format == kWebFormatPng) {
    // A transparent export writes its alpha plane (the keyed colour or the picture's own) into the file.
    const int keepAlpha = options.transparent ? 1 : 0;
    if (path != nullptr)
      return SavePngFile(path, picture, progress, trueColor, options.compression, -1, -1, -1, -1, keepAlpha) == 1 ? 0
                                                                                                               : -1;
    int size = 0;
    return EncodePngToMemory(picture, progress, trueColor, options.compression, &size, keepAlpha) == 1 ? size : -1;
  }
  return -1;
}

}  // namespace

int ExportWebPicture(CPicture* picture, WebExportOptions* options, const ProgressOps* progress, const char* path) {
  if (picture == nullptr || !picture->HasPixels()) return -1;
  ValidateWebExportOptions(options);
  // The key compares exact colours, so it has to come before grey, resizing and reduction, which
  // all change them. With useAlpha the key is skipped and the picture's own plane stays.
  if (options->transparent && !options->useAlpha && !SetAlphaFromColorKey(picture, options->transparentColor))
    return -1;
  if (options->grayScale) MakeGrayPicture(picture);
  // Both sides must be given; one alone resizes nothing. Other odd values are clamped, so 0 or -7
  // becomes 1.
  if (options->resizeWidth != -1 && options->resizeHeight != -1) {
    const int width = std::clamp(options->resizeWidth, 1, kLargestSide);
    const int height = std::clamp(options->resizeHeight, 1, kLargestSide);
    // The alpha plane (keyed or the picture's own) follows the new size.
    if (width != picture->GetWidth() || height != picture->GetHeight())
      ResizePictureWithAlpha(picture, width, height, progress);
  }
  int trueColor = 1;
  // Only a PNG gets here, since validation sets the count to -1 for JPEG. Reduction follows the
  // resize, which would otherwise blend new colours into the finished palette.
  if (options->colors != -1) {
    SetPictureBitCount(picture, 24);
    ReduceColors(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), options->colors, options->dithering,
                 progress);
    trueColor = 0;
  }
  // The encoders only call through the progress table.
  return Encode(picture, *options, const_cast<ProgressOps*>(progress), trueColor, path);
}
