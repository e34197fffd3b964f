// The parameters of one web JPEG or PNG export, kept per format in the module settings.
#pragma once

#include <cstdint>

// The module's own format codes, which are also its saver and loader command params. They are not rows of
// the format table.
inline constexpr int kWebFormatJpeg = 4;
inline constexpr int kWebFormatPng = 6;

struct WebExportOptions {
  int32_t resizeWidth = -1;   // -1: keep the picture's width
  int32_t resizeHeight = -1;  // -1: keep
  int32_t format = kWebFormatJpeg;
  int32_t interlaced = 0;   // progressive JPEG
  int32_t transparent = 0;  // key the transparent colour into an alpha plane
  uint8_t transparentColor[3] = {0, 0, 0};  // blue, green, red
  int32_t useAlpha = 0;                     // keep the picture's own alpha instead of the key
  int32_t colorDepth = 24;                  // 1, 2, 4, 8 or 24 bits
  int32_t grayScale = 0;
  int32_t colors = -1;  // palette colours; -1 true colour
  int32_t dithering = 1;
  int32_t compression = 80;  // JPEG quality 1..100, PNG level 0..3
};

// Brings the record into its valid ranges; 2^depth, or 24 at depth 24.
int ValidateWebExportOptions(WebExportOptions* options);
// The defaults of the format, without reading settings.
void InitWebExportOptions(int format, WebExportOptions* options);
// The stored options of the format (section JPGOptions or PNGOptions), validated; the resize size is kept.
void ReadWebExportOptions(WebExportOptions* options, int format);
// Validates and stores the options under their format's section; the resize size is never stored.
void WriteWebExportOptions(WebExportOptions* options);
