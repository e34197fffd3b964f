// The options of the HTML split page, kept in the module settings' section "Options".
#pragma once

#include <cstdint>
#include <string>

#include "modules/lanyard/web_export_options.h"
#include "modules/lanyard/webtools/split_page.h"

struct SplitPageOptions {
  std::string prefix;  // file-name prefix and page title
  std::string path;    // output folder
  int32_t lines = 3;
  int32_t columns = 3;
  WebExportOptions image;  // the cell images; only their format is stored
  int32_t cellSpacing = 0;
  int32_t border = 0;
  int32_t insertHtml = 1;
  uint32_t bgColor = 0xFFFFFF;  // red in the low byte
  uint32_t textColor = 0;
  uint32_t linkColor = 0xFF0000;
  uint32_t vLinkColor = 0x800080;
  std::string bgImage;
  int32_t intelliTab = 1;
};

// Lines and columns of at least 1, spacing and border of at least 0, then the image options validated; answers
// what the image options' validation answers.
int ValidateSplitPageOptions(SplitPageOptions* options);
// The stored options with their defaults (the output folder defaults to the system's temporary folder); the
// image options are the defaults of the stored format.
int ReadSplitPageOptions(SplitPageOptions* options);
void WriteSplitPageOptions(const SplitPageOptions* options);
// What the page generator takes of the options.
SplitPageRequest SplitRequestOf(const SplitPageOptions& options);
