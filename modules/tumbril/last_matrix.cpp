/*
 * Stores a matrix as separate named settings and rebuilds it from them. Reader and writer share
 * the value names and the row-after-row numbering of the weights, so a change to either has to be
 * made in both.
 */
#include "modules/tumbril/last_matrix.h"

#include <algorithm>
#include <string>

#include "modframe/module_settings.h"

namespace {

constexpr const char* kSection = "LastMatrix";

std::string ValueName(size_t index) { return "Value_" + std::to_string(index); }

uint8_t ReadByte(const char* value, int defaultValue) {
  return static_cast<uint8_t>(ReadModuleSettingInt(kSection, value, defaultValue));
}

}  // namespace

ConvolutionMatrix ReadLastMatrix() {
  // The sizes are read and clamped first, because they decide how many weights NewMatrix provides
  // and how many values the loop reads. With nothing stored, the result is 3 x 3 ones with divide
  // 0, which averages nine pixels.
  const int lines = std::clamp(ReadModuleSettingInt(kSection, "nLine", 3), 1, kMaxMatrixSide);
  const int columns = std::clamp(ReadModuleSettingInt(kSection, "nColumn", 3), 1, kMaxMatrixSide);
  ConvolutionMatrix matrix = NewMatrix(columns, lines);
  for (size_t i = 0; i < matrix.weights.size(); ++i)
    matrix.weights[i] = ReadModuleSettingInt(kSection, ValueName(i).c_str(), 1);
  matrix.name = ReadModuleSettingString(kSection, "Name", "Blur");
  matrix.divide = ReadModuleSettingInt(kSection, "Divide", 0);
  matrix.offset = ReadModuleSettingInt(kSection, "Offset", 0);
  matrix.mix = ReadByte("Mix", 255);
  matrix.red = ReadByte("bRed", 1);
  matrix.green = ReadByte("bGreen", 1);
  matrix.blue = ReadByte("bBlue", 1);
  matrix.gray = ReadByte("bGray", 0);
  return matrix;
}

void WriteLastMatrix(const ConvolutionMatrix& matrix) {
  WriteModuleSettingInt(kSection, "nLine", matrix.lines);
  WriteModuleSettingInt(kSection, "nColumn", matrix.columns);
  // A 3 x 3 matrix writes Value_0 to Value_8. Higher values left by an earlier 5 x 5 matrix do no
  // harm, since the reader takes its count from the stored sizes.
  for (size_t i = 0; i < matrix.weights.size(); ++i)
    WriteModuleSettingInt(kSection, ValueName(i).c_str(), matrix.weights[i]);
  WriteModuleSettingString(kSection, "Name", matrix.name);
  WriteModuleSettingInt(kSection, "Divide", matrix.divide);
  WriteModuleSettingInt(kSection, "Offset", matrix.offset);
  WriteModuleSettingInt(kSection, "Mix", matrix.mix);
  WriteModuleSettingInt(kSection, "bRed", matrix.red);
  WriteModuleSettingInt(kSection, "bGreen", matrix.green);
  WriteModuleSettingInt(kSection, "bBlue", matrix.blue);
  WriteModuleSettingInt(kSection, "bGray", matrix.gray);
}
