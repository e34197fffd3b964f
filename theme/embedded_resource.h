// Resources embedded into a deliverable by the artwork generator, addressed by type and integer id.
#pragma once

#include <cstdint>
#include <span>

enum class EmbeddedResourceType : int {
  kBitmap = 1,  // a 24-bit BMP file
  kTarga = 2,   // run-length coded 32-bit Targa data with alpha, rows from the bottom
  kIcon = 3,    // an icon picture, stored as Targa data like kTarga
  kCursor = 4,  // a cursor picture, stored as Targa data, with its hot spot
};

struct EmbeddedResource {
  int id;
  EmbeddedResourceType type;
  const uint8_t* data;
  uint32_t size;
  int hotX;
  int hotY;
};

inline const EmbeddedResource* FindEmbeddedResource(std::span<const EmbeddedResource> table,
                                                    EmbeddedResourceType type, int id) {
  for (const EmbeddedResource& resource : table)
    if (resource.type == type && resource.id == id) return &resource;
  return nullptr;
}
