/*
 * Keeps the web export parameters within range and moves them to and from the module settings.
 * Reading and writing both pass through ValidateWebExportOptions, so neither hands on a value
 * outside its limits. The format picks the settings section and is never stored as a value of its
 * own.
 */
#include "modules/lanyard/web_export_options.h"

#include <algorithm>

#include "modframe/module_settings.h"

namespace {

// Every format other than PNG shares the JPEG section.
const char* SectionOf(int format) { return format == kWebFormatPng ? "PNGOptions" : "JPGOptions"; }

}  // namespace

// The format is settled first because the other limits depend on it. A PNG of depth 4 with 300
// colours leaves with 16 colours and answers 16; a JPEG always leaves with depth 24 and colours -1
// and answers 24.
int ValidateWebExportOptions(WebExportOptions* options) {
  if (options->format != kWebFormatJpeg && options->format != kWebFormatPng) options->format = kWebFormatJpeg;
  const int depth = options->colorDepth;
  // A depth outside the list, such as 3, becomes true colour and is not rounded to a neighbour.
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 24) options->colorDepth = 24;
  if (options->format == kWebFormatJpeg) {
    options->compression = std::clamp(options->compression, 1, 100);
    // JPEG has no palette, so a smaller depth would mean nothing.
    options->colorDepth = 24;
  } else {
    options->compression = std::clamp(options->compression, 0, 3);
  }
  if (options->colorDepth == 24) {
    options->colors = -1;
    return 24;
  }
  // The colour reduction (every count but -1, which keeps the colours) needs at least two colours; fewer
  // would flatten the picture to one.
  const int most = 1 << options->colorDepth;
  if (options->colors != -1) options->colors = std::clamp(options->colors, 2, most);
  return most;
}

void InitWebExportOptions(int format, WebExportOptions* options) {
  *options = WebExportOptions{};
  // The format is taken unchecked; a wrong one stays in the record until the next validation.
  options->format = format;
  const bool jpeg = format == kWebFormatJpeg;
  options->colorDepth = jpeg ? 24 : 8;
  options->colors = jpeg ? -1 : 256;
  // Any format other than PNG starts from the JPEG quality; validation turns it into a JPEG record.
  options->compression = format == kWebFormatPng ? 2 : 80;
}

void ReadWebExportOptions(WebExportOptions* options, int format) {
  const bool jpeg = format == kWebFormatJpeg;
  const char* section = SectionOf(format);
  options->format = format;
  options->interlaced = ReadModuleSettingInt(section, "bInterlaced", 0);
  options->transparent = ReadModuleSettingInt(section, "bTransparent", 0);
  // The array holds blue, green, red, so red is index 2. The cast keeps the low byte: a stored 256
  // reads as 0.
  options->transparentColor[2] = static_cast<uint8_t>(ReadModuleSettingInt(section, "TransparentRed", 0));
  options->transparentColor[1] = static_cast<uint8_t>(ReadModuleSettingInt(section, "TransparentGreen", 0));
  options->transparentColor[0] = static_cast<uint8_t>(ReadModuleSettingInt(section, "TransparentBlue", 0));
  options->useAlpha = ReadModuleSettingInt(section, "bUseAlpha", 0);
  options->colorDepth = ReadModuleSettingInt(section, "ColorDepth", jpeg ? 24 : 8);
  options->grayScale = ReadModuleSettingInt(section, "bGrayScale", 0);
  // The PNG default of 256 suits depth 8; for a smaller stored depth the validation below lowers
  // it, to 16 at depth 4.
  options->colors = ReadModuleSettingInt(section, "nColors", jpeg ? -1 : 256);
  options->dithering = ReadModuleSettingInt(section, "Dithering", 1);
  options->compression = ReadModuleSettingInt(section, "Compression", jpeg ? 80 : 2);
  ValidateWebExportOptions(options);
}

void WriteWebExportOptions(WebExportOptions* options) {
  // Works on the caller's own record, so the caller sees the corrected values afterwards.
  ValidateWebExportOptions(options);
  const char* section = SectionOf(options->format);
  WriteModuleSettingInt(section, "bInterlaced", options->interlaced);
  WriteModuleSettingInt(section, "bTransparent", options->transparent);
  WriteModuleSettingInt(section, "TransparentRed", options->transparentColor[2]);
  WriteModuleSettingInt(section, "TransparentGreen", options->transparentColor[1]);
  WriteModuleSettingInt(section, "TransparentBlue", options->transparentColor[0]);
  WriteModuleSettingInt(section, "bUseAlpha", options->useAlpha);
  WriteModuleSettingInt(section, "ColorDepth", options->colorDepth);
  WriteModuleSettingInt(section, "bGrayScale", options->grayScale);
  WriteModuleSettingInt(section, "nColors", options->colors);
  WriteModuleSettingInt(section, "Dithering", options->dithering);
  WriteModuleSettingInt(section, "Compression", options->compression);
}
