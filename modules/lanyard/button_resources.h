// The module's "TGA" resource 141: the sample picture the button library's thumbnails are drawn on. It is
// drawn at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPicture;

inline constexpr int kButtonSampleResource = 141;
extern const uint8_t kButtonSample[];
extern const size_t kButtonSampleSize;

// Decodes the resource of that number; null when the module has none.
std::unique_ptr<CPicture> LoadTgaResource(int id);
