// The library's "TGA" resources: its five flame pictures, drawn at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPicture;

struct FlameResource {
  int id;
  const uint8_t* data;
  size_t size;
};
inline constexpr int kFlameResourceCount = 5;
extern const FlameResource kFlameResources[kFlameResourceCount];

// Decodes the resource of that number; null when the library has none.
std::unique_ptr<CPicture> LoadTgaResource(int id);
