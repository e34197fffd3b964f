// The fractal parameter file (.mdz): a 36-byte header, then one FractalParams record.
#pragma once

#include <string>

#include "modules/mandrel/fractal_params.h"

// The highest iteration limit a file may carry.
inline constexpr uint32_t kMaxFractalIterations = 1000000;
inline constexpr uint32_t kMaxFractalColors = 65536;

// 1 read; -2 not a parameter file, or values no window or render can use (the record is untouched);
// -3 a newer version; -4 the file cannot be opened.
int ReadMandrelFile(const std::string& path, FractalParams* params);
// 1 written; -4 the file cannot be created.
int WriteMandrelFile(const std::string& path, const FractalParams* params);
// The values a file may hold: the type, the colour count, the iteration cap, a finite positive zoom,
// finite edges and picture sides of 1..32000.
bool IsUsableFractalParams(const FractalParams& params);
