// Matrix files: the module's own .qmx (the whole matrix with name and switches, little-endian) and the
// 5 x 5 (or 3 x 3) custom filter .acf layout of big-endian 16-bit numbers. Readers take outside files:
// every count is checked against the bytes present, and a file that does not fit gives nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/tumbril/convolution_matrix.h"

// The largest matrix file read; larger files are refused unread.
inline constexpr size_t kMaxMatrixFileSize = 1 << 20;

std::optional<ConvolutionMatrix> ReadQmxFile(const std::string& path);
// 1 written, 0 when the file cannot be written (a previous file stays as it was).
int WriteQmxFile(const std::string& path, const ConvolutionMatrix& matrix);
std::optional<ConvolutionMatrix> ReadAcfFile(const std::string& path);
int WriteAcfFile(const std::string& path, const ConvolutionMatrix& matrix);

// The bytes of each layout, for the writers and the tests.
std::string QmxBytes(const ConvolutionMatrix& matrix);
std::string AcfBytes(const ConvolutionMatrix& matrix);
std::optional<ConvolutionMatrix> ParseQmx(const std::string& bytes);
std::optional<ConvolutionMatrix> ParseAcf(const std::string& bytes, const std::string& name);

// Cuts the text at every blank, comma and semicolon; empty words between two separators count.
std::vector<std::string> SplitPatternList(const std::string& text);
