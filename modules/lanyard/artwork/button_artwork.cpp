// Draws the button factory's sample picture at build time and writes it as a Targa resource (type 2, 24 bits,
// rows from the bottom) into a C++ source: a blue face shaded from top to bottom with a light label band in
// its middle, so that every bevel style of the library shows on it.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

void Pixel(int x, int y, uint8_t bgr[3]) {
  const double v = static_cast<double>(y) / (kHeight - 1);
  double blue = 210 - 90 * v, green = 120 - 60 * v, red = 40 - 20 * v;
  // The label: rounded bars of light text-like strokes across the middle.
  const bool band = y >= 12 && y <= 19 && x >= 14 && x <= 49;
  const bool stroke = band && (x - 14) % 6 < 4 && !((y == 12 || y == 19) && ((x - 14) % 6 == 0 || (x - 14) % 6 == 3));
  if (stroke) blue = 250, green = 240, red = 230;
  bgr[0] = static_cast<uint8_t>(blue);
  bgr[1] = static_cast<uint8_t>(green);
  bgr[2] = static_cast<uint8_t>(red);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.cpp\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> data(18, 0);
  data[2] = 2;
  data[12] = kWidth, data[14] = kHeight;
  data[16] = 24;
  for (int y = kHeight - 1; y >= 0; --y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t bgr[3];
      Pixel(x, y, bgr);
      data.insert(data.end(), bgr, bgr + 3);
    }
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "// Drawn by button_artwork; do not edit.\n#include \"modules/lanyard/button_resources.h\"\n\n");
  std::fprintf(out, "const uint8_t kButtonSample[] = {");
  for (size_t i = 0; i < data.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", data[i]);
  std::fprintf(out, "\n};\nconst size_t kButtonSampleSize = sizeof kButtonSample;\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
