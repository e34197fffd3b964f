// The fractal parameters: one record, also the body of a parameter file, so its layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

struct FractalParams {
  int32_t Type = 0;  // 0 Mandelbrot, 1..5 the incomplete forms, 6 Julia
  int32_t reserved1 = 0;
  double Ax = 0.5;  // the constant c
  double Ay = 0.15;
  uint32_t K = 100;  // iteration limit
  int32_t reserved2 = 0;
  double Zoom = 1.0;
  double Left = -1.5;
  double Top = -1.5;  // the top row of the picture
  double Right = 1.5;
  double Bottom = 1.5;
  uint32_t nColors = 16;
  uint8_t first[3] = {0, 0, 0};  // red, green, blue
  uint8_t last[3] = {255, 255, 255};
  uint8_t infinity[3] = {0, 0, 0};
  uint8_t middle[3] = {128, 128, 128};
  uint16_t scrWidth = 320;
  uint16_t scrHeight = 240;
  int32_t reserved3 = 0;
};
static_assert(sizeof(FractalParams) == 96, "FractalParams layout");
static_assert(offsetof(FractalParams, K) == 24 && offsetof(FractalParams, Zoom) == 32, "FractalParams layout");
static_assert(offsetof(FractalParams, nColors) == 72 && offsetof(FractalParams, first) == 76, "FractalParams layout");
static_assert(offsetof(FractalParams, middle) == 85 && offsetof(FractalParams, scrWidth) == 88, "FractalParams layout");

inline constexpr int kFractalTypeCount = 7;
