// The files the tools read: the input's first byte chooses a logo picture, a button description (then
// drawn), a palette or a selection, the rest being the file. A picture or mask read is judged by the
// file's bytes.
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "modules/aubade/files/logo_file.h"
#include "modules/lanyard/webtools/button_file.h"
#include "modules/lanyard/webtools/button_render.h"
#include "modules/lanyard/webtools/button_settings.h"
#include "picture/color_table.h"
#include "picture/palette_io.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/selection_io.h"

namespace {

void ReadLogo(const uint8_t* data, size_t size) {
  const std::unique_ptr<CPicture> logo = ReadLogoFile(fuzz::WriteScratchFile(data, size, "input.sys"));
  if (logo) fuzz::CheckPictureCost(*logo, size, fuzz::kCutFileOnly, "logo file");
}

void ReadButton(const uint8_t* data, size_t size) {
  ButtonSettings settings;
  if (LoadButtonFile(fuzz::WriteScratchFile(data, size, "input.btn"), &settings) != 1) return;
  CPicture button;
  if (button.Create(96, 32)) RenderButton(&button, &settings);
}

void ReadPalette(const uint8_t* data, size_t size) {
  CColorTable table;
  ReadPaletteFile(fuzz::WriteScratchFile(data, size, "input.pal"), table);
}

void ReadSelection(const uint8_t* data, size_t size) {
  CSelection selection;
  if (ReadSelectionFile(fuzz::WriteScratchFile(data, size, "input.sel"), &selection) == 1)
    fuzz::CheckMaskCost(selection.GetWidth(), selection.GetHeight(), size, "selection file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 4) {
    case 0: ReadLogo(data + 1, size - 1); break;
    case 1: ReadButton(data + 1, size - 1); break;
    case 2: ReadPalette(data + 1, size - 1); break;
    default: ReadSelection(data + 1, size - 1); break;
  }
  return 0;
}
