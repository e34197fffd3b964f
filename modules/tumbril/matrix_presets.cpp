/*
 * Holds the built-in weight sets and turns them into ConvolutionMatrix objects. PresetMatrix takes
 * an all-zero matrix from NewMatrix and copies a table row over it, while PresetName reads the
 * same row for its title. A preset's number is its position in the table, and both the editor's
 * tree and the module's command list use it, so moving a row renumbers presets in both.
 */
#include "modules/tumbril/convolution_matrix.h"

#include <algorithm>
#include <array>

namespace {

// Weights lie row by row from the front of the array: a side of 3 fills the first 9 and leaves the
// other 16 at 0. A weight must fit -128..127 or the table does not compile.
struct MatrixPreset {
  const char* name;
  int side;
  int divide;
  std::array<int8_t, 25> weights;
};

// More rows than kPresetCount do not compile; fewer would leave rows with a null name and a side
// of 0.
constexpr MatrixPreset kPresets[kPresetCount] = {
    {"BasRelief", 3, 1, {6, 1, -1, 1, -4, 1, -1, 1, -6}},
    {"Rise", 3, 1, {2, 1, 0, 1, 1, -1, 0, -1, -2}},
    {"Focused", 3, 2, {-1, 0, -1, 0, 6, 0, -1, 0, -1}},
    {"Gaussian", 3, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {"Offset", 3, 1, {1, 0, 0, 0, -1, 0, 0, 0, 1}},
    {"Enhance", 3, 1, {1, 1, 0, 1, 1, -1, 0, -1, -1}},
    {"Emboss", 3, 1, {1, 1, 0, 1, 0, -1, 0, -1, -1}},
    {"Edge Grow", 3, 10, {10, 9, -4, 9, 10, -9, 4, -9, -10}},
    {"Drawing", 3, 1, {2, 5, 2, 5, -28, 5, 2, 5, 2}},
    {"Crayon", 3, 1, {5, 5, -5, 10, 0, -20, 5, 5, -5}},
    {"Sharpen Big", 3, 0, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {"Blur 3x3", 3, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"East", 3, 0, {-1, 1, 1, -1, -1, 1, -1, 1, 1}},
    {"Horizontal", 3, 0, {-1, -1, -1, 2, 3, 2, -1, -1, -1}},
    {"Laplacian", 3, 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {"Left Right", 3, 0, {-1, -1, 2, -1, 3, -1, 2, -1, -1}},
    {"North", 3, 0, {1, 1, 1, 1, -1, 1, -1, -1, -1}},
    {"North East", 3, 0, {1, 1, 1, -1, -1, 1, -1, -1, 1}},
    {"NorthWest", 3, 0, {1, 1, 1, 1, -1, -1, 1, -1, -1}},
    {"Right Left", 3, 0, {2, -1, -1, -1, 3, -1, -1, -1, 2}},
    {"Sharpen Medium", 3, 0, {-1, -1, -1, -1, 9, -2, -1, -1, 0}},
    {"Sharpen Small", 3, 0, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
    {"Sharpen Huge", 3, 0, {-1, -2, -1, -2, 16, -2, -1, -2, -1}},
    {"South", 3, 0, {-1, -1, -1, 1, -1, 1, 1, 1, 1}},
    {"South East", 3, 0, {-1, -1, 1, -1, -1, 1, 1, 1, 1}},
    {"South West", 3, 0, {1, -1, -1, 1, -1, -1, 1, 1, 1}},
    {"Speckle", 3, 0, {1, -2, 1, -2, 5, -2, 1, -2, 1}},
    {"Vertical", 3, 0, {-1, 2, -1, -1, 3, -1, -1, 2, -1}},
    {"West", 3, 0, {1, 1, -1, 1, -1, -1, 1, 1, 1}},
    {"WoodCut", 3, 0, {-2, 0, 0, 0, 5, 0, 0, 0, -2}},
    {"Jiggle Vertical", 5, 0, {6, 0, 0, 0, -6, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -6, 0, 0, 0, -6}},
    {"Cross Hatch", 5, 0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
    {"Deep Press", 5, 0, {0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 1, 3, 1, -3, -1, 0, 0, -3, 0, 0, 0, 0, -1, 0, 0}},
    {"Sharpen Hard", 5, 0, {-1, -1, -1, -1, -1, -1, -2, -2, -2, -1, -1, -2, 33, -2, -1, -1, -2, -2, -2, -1,
                            -1, -1, -1, -1, -1}},
    {"Blur 5x5", 5, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

}  // namespace

// The cast comes before the product, so the count is computed as size_t. Neither argument may be
// negative.
ConvolutionMatrix NewMatrix(int columns, int lines) {
  ConvolutionMatrix matrix;
  matrix.columns = columns;
  matrix.lines = lines;
  matrix.weights.assign(static_cast<size_t>(columns) * lines, 0);
  return matrix;
}

// A number outside the table gives a default ConvolutionMatrix instead of reading past the rows.
ConvolutionMatrix PresetMatrix(int index) {
  if (index < 0 || index >= kPresetCount) return {};
  const MatrixPreset& preset = kPresets[index];
  ConvolutionMatrix matrix = NewMatrix(preset.side, preset.side);
  matrix.name = preset.name;
  matrix.divide = preset.divide;
  // The count comes from the new matrix, 9 or 25 weights, so a side above 5 would read beyond the
  // 25 stored.
  std::copy_n(preset.weights.begin(), matrix.weights.size(), matrix.weights.begin());
  return matrix;
}

const char* PresetName(int index) { return index >= 0 && index < kPresetCount ? kPresets[index].name : ""; }
