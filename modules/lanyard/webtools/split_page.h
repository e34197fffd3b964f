// Cuts a picture into a grid of cells, writes each cell as a JPEG or PNG file (or a uniform cell as a
// coloured table cell with no file) and writes an HTML page whose centred table puts the picture together.
#pragma once

#include <cstdint>
#include <string>

#include "include/progress_ops.h"

class CPicture;

// What the page generator needs of the split page options.
struct SplitPageRequest {
  std::string prefix;  // file-name prefix and page title
  std::string path;    // output folder
  int lines = 3;
  int columns = 3;
  int format = 4;  // cell images: 4 JPEG, 6 PNG
  int interlaced = 0;
  int transparent = 0;
  uint8_t transparentColor[3] = {0, 0, 0};  // blue, green, red
  int compression = 80;                     // JPEG quality or PNG level
  int cellSpacing = 0;
  int border = 0;
  int insertHtml = 1;
  uint32_t bgColor = 0xFFFFFF;  // red in the low byte
  uint32_t textColor = 0;
  uint32_t linkColor = 0xFF0000;
  uint32_t vLinkColor = 0x800080;
  std::string bgImage;
  int intelliTab = 1;
};

// The name of cell n: prefix, the number in at least four digits, ".jpg" for format 4 or ".png".
std::string SplitCellFileName(const std::string& prefix, int n, int format);

// Writes the cells, the logo and the page "<prefix>.html" into the output folder. The outputs are optional.
// 1 when every file was written; 0 when a cell, the logo or the page could not be written (the outputs are
// then left alone). A transparent request gives the picture an alpha plane keyed on the colour.
int GenerateSplitPage(CPicture* picture, const SplitPageRequest& request, const ProgressOps* progress,
                      std::string* pagePath, int64_t* byteCount, int* imageCount);
