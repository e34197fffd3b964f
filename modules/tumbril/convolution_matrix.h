// The module's convolution matrix: up to 5 x 5 integer weights with a name, a divisor, an offset, the mix
// of the result with the picture and the channels written; and the 35 built-in presets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMaxMatrixSide = 5;
inline constexpr int kPresetCount = 35;

struct ConvolutionMatrix {
  std::string name;
  int columns = 0;
  int lines = 0;
  int divide = 0;  // 0 divides by the weights that fell on the picture
  int offset = 0;
  std::vector<int32_t> weights;  // lines x columns, row after row
  uint8_t mix = 255;
  uint8_t red = 1;
  uint8_t green = 1;
  uint8_t blue = 1;
  uint8_t gray = 0;

  int32_t Weight(int line, int column) const { return weights[static_cast<size_t>(line) * columns + column]; }
};

// A side a matrix may have.
inline bool IsMatrixSide(int side) { return side >= 1 && side <= kMaxMatrixSide; }

// A matrix of that size with zero weights, mix 255, red, green and blue on, grey off.
ConvolutionMatrix NewMatrix(int columns, int lines);

// Preset 0..34 in table order; an index outside gives an empty matrix.
ConvolutionMatrix PresetMatrix(int index);
const char* PresetName(int index);
