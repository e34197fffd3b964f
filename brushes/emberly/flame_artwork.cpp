// Draws the library's five flame pictures at build time and writes them as Targa resources (type 2, 24 bits,
// rows from the bottom) into a C++ source: the flame's intensity is the red channel, with green and blue
// at fractions of it. The tongues come from a fixed hash, so every build draws the same pictures.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Flame {
  int id;
  int width;
  int height;
  bool ball;
  uint32_t seed;
};

constexpr Flame kFlames[] = {
    {138, 48, 80, false, 11}, {140, 40, 80, false, 23}, {141, 56, 88, false, 37},
    {143, 32, 72, false, 51}, {142, 80, 80, true, 67},
};

double Hash(uint32_t seed, int i) {
  uint32_t h = seed * 2654435761u ^ static_cast<uint32_t>(i) * 2246822519u;
  h ^= h >> 15;
  h *= 3266489917u;
  h ^= h >> 13;
  return (h & 0xFFFF) / 65535.0;
}

// Smooth noise along one axis: cosine blend of hashed values at whole positions.
double Noise(uint32_t seed, double t) {
  const int i = static_cast<int>(std::floor(t));
  const double f = t - i, w = (1 - std::cos(f * 3.14159265358979)) * 0.5;
  return Hash(seed, i) * (1 - w) + Hash(seed, i + 1) * w;
}

double Intensity(const Flame& flame, int x, int y) {
  const double u = (x + 0.5) / flame.width * 2 - 1;  // -1..1 across
  const double v = 1 - (y + 0.5) / flame.height;      // 0 at the bottom row, 1 at the top
  if (flame.ball) {
    const double angle = std::atan2(u, 1 - 2 * v);
    // Whole multiples of the angle keep the rim closed all the way round.
    const double rim = 0.78 + 0.12 * std::sin(5 * angle + flame.seed) + 0.08 * std::sin(9 * angle + 2.0 * flame.seed);
    const double r = std::sqrt(u * u + (1 - 2 * v) * (1 - 2 * v)) / rim;
    return r >= 1 ? 0 : std::pow(1 - r, 0.7);
  }
  const double sway = (Noise(flame.seed, v * 3) - 0.5) * 0.5 * v;
  const double halfWidth = (1 - v) * (0.55 + 0.45 * Noise(flame.seed + 1, v * 5 + u));
  const double d = std::abs(u - sway) / std::max(halfWidth, 1e-3);
  const double core = d >= 1 ? 0 : std::pow(1 - d, 0.8);
  const double tongue = 0.6 + 0.4 * Noise(flame.seed + 2, u * 4 + v * 6);
  return std::min(1.0, core * tongue * (1.2 - 0.6 * v));
}

std::vector<uint8_t> Targa(const Flame& flame) {
  std::vector<uint8_t> data(18, 0);
  data[2] = 2;
  data[12] = static_cast<uint8_t>(flame.width), data[13] = static_cast<uint8_t>(flame.width >> 8);
  data[14] = static_cast<uint8_t>(flame.height), data[15] = static_cast<uint8_t>(flame.height >> 8);
  data[16] = 24;
  for (int y = flame.height - 1; y >= 0; --y)
    for (int x = 0; x < flame.width; ++x) {
      const double i = Intensity(flame, x, y);
      data.push_back(static_cast<uint8_t>(i * i * i * 255));  // blue
      data.push_back(static_cast<uint8_t>(i * i * 255));      // green
      data.push_back(static_cast<uint8_t>(i * 255));          // red: the flame's intensity
    }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.cpp\n", argv[0]);
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "// Drawn by flame_artwork; do not edit.\n#include \"brushes/emberly/flame_resources.h\"\n\n");
  std::string table;
  for (const Flame& flame : kFlames) {
    const std::vector<uint8_t> data = Targa(flame);
    std::fprintf(out, "static const uint8_t kFlame%d[] = {", flame.id);
    for (size_t i = 0; i < data.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", data[i]);
    std::fprintf(out, "\n};\n");
    table += "    {" + std::to_string(flame.id) + ", kFlame" + std::to_string(flame.id) + ", sizeof(kFlame" +
             std::to_string(flame.id) + ")},\n";
  }
  std::fprintf(out, "\nconst FlameResource kFlameResources[kFlameResourceCount] = {\n%s};\n", table.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
