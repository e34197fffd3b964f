// A small theme library for the theme client's tests: a few pictures of known sizes and colours.
// Built twice, once with all five entry points and once without vyxDeleteTheme.
#include <map>
#include <memory>

#include "include/theme_exports.h"
#include "picture/picture.h"

#define TEST_THEME_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::map<int, std::unique_ptr<CPicture>>& Cache() {
  static std::map<int, std::unique_ptr<CPicture>> cache;
  return cache;
}

// Key 1: 32 x 16 opaque red. Key 2: 16 x 16 white whose left half is clear. Key 3: a picture without
// pixels. Key 100: a 2 x 2 face of (blue 100, green 150, red 200) and (blue 0, green 50, red 100).
// Any other key: 8 x 8 blue.
std::unique_ptr<CPicture> Make(int key) {
  auto picture = std::make_unique<CPicture>();
  if (key == 3) return picture;
  const int width = key == 1 ? 32 : key == 2 ? 16 : key == 100 ? 2 : 8;
  const int height = key == 1 ? 16 : key == 2 ? 16 : key == 100 ? 2 : 8;
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->GetRow(y) + 3 * x;
      if (key == 1) p[0] = 0, p[1] = 0, p[2] = 255;
      else if (key == 2) p[0] = p[1] = p[2] = 255;
      else if (key == 100) {
        const bool first = (x + y) % 2 == 0;
        p[0] = first ? 100 : 0, p[1] = first ? 150 : 50, p[2] = first ? 200 : 100;
      } else p[0] = 255, p[1] = 0, p[2] = 0;
    }
  if (key == 2) {
    picture->CreateAlpha();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width / 2; ++x) picture->GetAlphaRow(y)[x] = 0;
  }
  return picture;
}

}  // namespace

TEST_THEME_EXPORT CPicture* vyxGetPictureTheme(int key) {
  auto& slot = Cache()[key];
  if (!slot) slot = Make(key);
  return slot.get();
}

TEST_THEME_EXPORT void vyxDeletePictureTheme(int key) { Cache().erase(key); }

TEST_THEME_EXPORT const void* vyxGetIconTheme(int) { return nullptr; }

TEST_THEME_EXPORT const void* vyxGetCursorTheme(int) { return nullptr; }

#ifndef TEST_THEME_WITHOUT_DELETE_THEME
TEST_THEME_EXPORT int vyxDeleteTheme() {
  if (Cache().empty()) return 0;
  Cache().erase(Cache().begin());
  return 1;
}
#endif
