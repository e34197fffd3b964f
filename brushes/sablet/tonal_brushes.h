// The eighteen recolouring brushes of the library: tonal effects, random effects and small convolutions,
// each computing the colour a pixel moves towards from the unpainted source.
#pragma once

#include <cstdint>

#include "brushes/frame/brush_stamp.h"

class CPicture;

enum SabletBrushId : uint32_t {
  kBlur = 1010,
  kNegative = 1011,
  kGrayScale = 1012,
  kBlackWhite = 1013,
  kBrightness = 1014,
  kOverexposure = 1015,
  kContrast = 1016,
  kNegativeLight = 1017,
  kAntique = 1018,
  kDisplace = 1019,
  kEmbossColor = 1020,
  kEmbossGray = 1021,
  kDustGray = 1023,
  kDustColor = 1024,
  kNoise = 1025,
  kTwirl = 1026,
  kBulge = 1027,
  kSharpen = 1028,
  kTraceEdges = 1029,
  kLineArt = 1030,
  kRipple = 1031,
  kPinch = 1032,
};

// One dab of a recolouring brush at (x, y) of the target; an id that is not one of them paints nothing.
void StampTonal(CPicture* target, int x, int y, uint32_t brushId);

// The effect helpers, each on source pixel (x, y), writing blue, green, red.
void ContrastEffect(const EffectSource& source, int x, int y, uint8_t* out);
void DisplaceEffect(const EffectSource& source, int x, int y, uint8_t* out);
void EmbossColorEffect(const EffectSource& source, int x, int y, uint8_t* out);
void EmbossGrayEffect(const EffectSource& source, int x, int y, uint8_t* out);
void DustGrayEffect(const EffectSource& source, int x, int y, uint8_t* out);
void DustColorEffect(const EffectSource& source, int x, int y, uint8_t* out);
void NoiseEffect(const EffectSource& source, int x, int y, uint8_t* out);
// The matrix (columns x lines weights, rows from the top) centred on (x, y), over the cells inside the
// source.
void ConvolveEffect(const EffectSource& source, int x, int y, uint8_t* out, const int* matrix, int columns,
                    int lines);
