// The selection file (.sel): a 40-byte little-endian header and the mask bytes, row-major from the top.
#pragma once

#include <string>

class CSelection;

// 1 read; -1 cannot open; -2 not a selection file (bad magic, a size outside 1..32000, a short file);
// -3 newer version; 0 out of memory. On every failure the selection is left as it was.
int ReadSelectionFile(const std::string& path, CSelection* selection);
// 1 written; -1 cannot create the file; 0 when the selection has no mask or a write failed. The previous
// file at the path survives every failure.
int WriteSelectionFile(const std::string& path, const CSelection* selection);
