// The plug-in's identity and its five filters with their parameters, options and help pages.
#include <iterator>

#include "picture/picture.h"
#include "plugins/frame/filter_definitions.h"
#include "plugins/scallop/scallop_filters.h"

namespace {

// The leading number of a parameter or option is the slot its run routine reads, so the two must
// change together. Save Picture reads its name from parameter 2, the format from options 1 to 5
// and the pattern from 6 to 10; with the defaults here it saves "(none)0.Bmp" at frame 0. Slot 4,
// which SavePictureRun maps to Gif, has no entry, so it shows no name.
const FilterDefinition kFilters[] = {
    {"Save Picture", SavePictureRun, "savepicture.htm", 4,
     {{2, "File Name", "(none)", "", 7}},
     {{1, "BMP (24 bits)", 1, 1},
      {2, "TGA (24 bits)", 0, 1},
      {3, "PCX (8 bits)", 0, 1},
      {5, "BMP (8 bits)", 0, 1},
      {6, "<FileName>.<Ext>", 0, 2},
      {7, "<FileName><000>.<Ext>", 1, 2},
      {8, "<FileName>.<000><Ext>", 0, 2},
      {9, "<FileName>.<Ext><000>", 0, 2},
      {10, "<FileName>.<Ext>", 0, 2}}},
    {"Decrease Color Depth", DecreaseColorDepthRun, "decreasecolordepth.htm", 1,
     {{1, "n Colors", "256", "0", 0}, {3, "Orvex Factor", "2", "0", 0}, {4, "Threshold", "64", "0", 0}},
     {{1, "Nearest Color", 0, 1},
      {2, "Error Dithering", 1, 1},
      {3, "Orvex Dithering", 0, 2},
      {4, "Linear ( Horizontal )", 0, 3},
      {5, "Linear ( Vertical )", 0, 4},
      {6, "2x2 Matrix Dithering", 0, 7}}},
    {"Orvex Dithering", OrvexDitheringRun, "orvexdithering.htm", 0,
     {{2, "Orvex Factor", "2", "0", 0}, {3, "Threshold", "64", "0", 0}},
     {}},
    {"Linear Dithering", LinearDitheringRun, "lineardithering.htm", 2,
     {{2, "Threshold", "64", "0", 0}},
     {{2, "Horizontal", 1, 1}, {3, "Vertical", 0, 1}}},
    {"2x2 Matrix", Matrix2x2Run, "2x2matrixdithering.htm", 3, {{2, "Threshold", "64", "0", 0}}, {}},
};

int RegisterScallopFilters() {
  // Pictures this library makes say so.
  CPicture::SetDefaultCreatorText("Brelix Scallop");
  // The count comes from the array, so a new entry is registered without further changes. The
  // folder is put before each help page name.
  return RegisterFilterDefinitions(kFilters, static_cast<int>(std::size(kFilters)), "plug-ins\\scallop\\");
}

}  // namespace

const FilterPluginIdentity kFilterPluginIdentity = {"Scallop", 1.0, RegisterScallopFilters};
