// Shared by the tests of brush runs, raster operations and the metafile canvas: a brush of every kind, and
// pattern pictures of seeded random colours.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "formats/brush_runs.h"
#include "picture/picture.h"

namespace brush_test {

// A pattern picture of width x height pixels of random colours.
inline std::unique_ptr<CPicture> RandomPattern(int width, int height, std::mt19937& random) {
  auto pattern = std::make_unique<CPicture>();
  if (!pattern->Create(width, height)) return pattern;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) pattern->GetRow(y)[x] = static_cast<uint8_t>(random());
  return pattern;
}

// The brushes: a grey, a colour, each hatch over the background and over what is there, and each pattern.
inline std::vector<CanvasFill> EveryBrushKind(const std::vector<std::unique_ptr<CPicture>>& patterns) {
  std::vector<CanvasFill> brushes;
  CanvasFill grey;
  grey.colour[0] = grey.colour[1] = grey.colour[2] = 0x80;
  brushes.push_back(grey);
  CanvasFill colour;
  colour.colour[0] = 0x10, colour.colour[1] = 0x80, colour.colour[2] = 0xF0;
  colour.background[0] = 0x35, colour.background[1] = 0xC2, colour.background[2] = 0x07;
  brushes.push_back(colour);
  for (int hatch = 0; hatch <= 5; ++hatch)
    for (const bool opaque : {true, false}) {
      CanvasFill hatched = colour;
      hatched.hatch = hatch;
      hatched.opaque = opaque;
      brushes.push_back(hatched);
    }
  for (const auto& pattern : patterns) {
    CanvasFill patterned;
    patterned.pattern = pattern.get();
    brushes.push_back(patterned);
  }
  return brushes;
}

}  // namespace brush_test
