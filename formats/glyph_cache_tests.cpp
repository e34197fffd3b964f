// Glyph coverage from the cache against FreeType rendering each glyph whole at its pen held to quarter pixels:
// the same coverage over the part asked for, for small and huge sizes, pens anywhere within a pixel and off
// the page, turned runs, and the same glyph asked for again over other parts; a glyph whose box misses the
// part asked for gives none.
// Runs of large and small glyphs, drawn band by band, give each pixel the coverage of its glyphs in order.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

#include "formats/glyph_cache.h"

namespace glyph_cache_tests {

namespace {

constexpr int kWidth = 120, kHeight = 90;

std::string FontFile(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (match != nullptr) FcPatternDestroy(match);
  return file;
}

// Coverage laid on a page, kept within a window.
struct CPage {
  std::vector<int> coverage = std::vector<int>(kWidth * kHeight, 0);
  void Lay(const GlyphCoverage& glyph, const PixelRect& window) {
    for (int row = 0; row < glyph.rows; ++row)
      for (int column = 0; column < glyph.width; ++column) {
        const int x = glyph.left + column, y = glyph.top + row;
        if (x < window.left || x >= window.right || y < window.top || y >= window.bottom) continue;
        coverage[static_cast<size_t>(y * kWidth + x)] = glyph.bits[row * glyph.pitch + column];
      }
  }
};

// FreeType with the face of Liberation Sans open.
class GlyphCache : public testing::Test {
 protected:
  void SetUp() override {
    const std::string file = FontFile("Liberation Sans");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  }
  void TearDown() override {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

}  // namespace

TEST_F(GlyphCache, CoverageMatchesWholeGlyphsOverThePartAskedFor) {
  CGlyphCache cache(library);
  const PixelRect page{0, 0, kWidth, kHeight}, cut{17, 9, 70, 61}, none{};
  struct Case {
    double em;
    double degrees;
    CanvasPoint pen;
  } const cases[] = {
      {13, 0, {5.3, 20.7}},        {13, 0, {5.8, 20.1}},        {13, 30, {40.45, 50.5}},
      {24, 0, {-3.2, 70.9}},       {300, 0, {-40.6, 250.3}},    {300, 15, {10.1, 260.2}},
      {2000, 0, {-900.7, 1500.4}}, {2000, 0, {-880.2, 1490.6}}, {4096, 75, {-300.3, 3000.8}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(c.em * 64), 72, 72), 0);
    const double angle = c.degrees * 3.14159265358979 / 180;
    const FT_Matrix matrix{
        static_cast<FT_Fixed>(std::cos(angle) * 65536), static_cast<FT_Fixed>(-std::sin(angle) * 65536),
        static_cast<FT_Fixed>(std::sin(angle) * 65536), static_cast<FT_Fixed>(std::cos(angle) * 65536)};
    for (const char32_t code : {U'g', U'W', U'@'})
      for (const PixelRect& window : {page, cut, none}) {
        // FreeType renders the glyph whole at the pen held to quarter pixels.
        FT_Vector delta{std::lround(c.pen[0] * 4) * 16, std::lround(-c.pen[1] * 4) * 16};
        FT_Set_Transform(face, const_cast<FT_Matrix*>(&matrix), &delta);
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        CPage expected, drawn;
        expected.Lay({face->glyph->bitmap_left, -face->glyph->bitmap_top, static_cast<int>(bitmap.width),
                      static_cast<int>(bitmap.rows), bitmap.pitch, bitmap.buffer},
                     window);
        FT_Set_Transform(face, nullptr, nullptr);
        cache.Use(face, {matrix.xx, matrix.xy, matrix.yx, matrix.yy});
        bool handed = false;
        cache.Draw(
            code, c.pen, [&](const PixelRect& box) { return Intersection(box, window); },
            [&](const GlyphCoverage& glyph) {
              handed = true;
              EXPECT_GE(glyph.left, window.left);
              EXPECT_GE(glyph.top, window.top);
              EXPECT_LE(glyph.left + glyph.width, window.right);
              EXPECT_LE(glyph.top + glyph.rows, window.bottom);
              drawn.Lay(glyph, window);
            });
        if (window.right == 0) {
          EXPECT_FALSE(handed) << "nothing is asked for";
        }
        EXPECT_EQ(drawn.coverage, expected.coverage)
            << "em " << c.em << ", " << c.degrees << " degrees, pen " << c.pen[0] << ", " << c.pen[1] << ", char "
            << static_cast<char>(code) << ", window " << window.left << ", " << window.top;
      }
  }
}

TEST_F(GlyphCache, RunsGiveEachPixelItsGlyphsCoverageInOrder) {
  // Glyphs of 400 pixels an em (rendered in parts) and of 12, piled and marching, some coming back to the
  // same place; the page's edge and a window cut them.
  const std::u32string codes = U"WgWg@gWWa@W";
  const PixelRect window{3, 7, kWidth - 5, kHeight - 2};
  const auto visible = [&](const PixelRect& box) { return Intersection(box, window); };
  // Each pixel's coverage values other than clear in the order they come.
  using Layers = std::vector<std::vector<int>>;
  const auto layer = [](Layers* page) {
    return [page](const GlyphCoverage& glyph) {
      for (int row = 0; row < glyph.rows; ++row)
        for (int column = 0; column < glyph.width; ++column)
          if (const int value = glyph.bits[row * glyph.pitch + column]; value != 0)
            (*page)[static_cast<size_t>((glyph.top + row) * kWidth + glyph.left + column)].push_back(value);
    };
  };
  for (const double em : {400.0, 12.0}) {
    ASSERT_EQ(FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72), 0);
    std::vector<CanvasPoint> pens;
    for (size_t i = 0; i < codes.size(); ++i)
      pens.push_back({-0.4 * em + 0.3 + 23.0 * static_cast<double>(i % 4), 0.15 * em + 40.6});
    Layers byRun(kWidth * kHeight), byGlyph(kWidth * kHeight);
    CGlyphCache runCache(library), glyphCache(library);
    runCache.Use(face, {0x10000, 0, 0, 0x10000});
    runCache.DrawRun(codes, pens, visible, layer(&byRun), [] { return true; });
    glyphCache.Use(face, {0x10000, 0, 0, 0x10000});
    for (size_t i = 0; i < codes.size(); ++i) glyphCache.Draw(codes[i], pens[i], visible, layer(&byGlyph));
    EXPECT_EQ(byRun, byGlyph) << "em " << em;
    size_t layered = 0;
    for (const auto& pixel : byRun) layered += pixel.size();
    EXPECT_GT(layered, 0u) << "em " << em;
    // A run asked to stop draws nothing more.
    Layers stopped(kWidth * kHeight);
    runCache.DrawRun(codes, pens, visible, layer(&stopped), [] { return false; });
    EXPECT_EQ(stopped, Layers(kWidth * kHeight)) << "em " << em;
  }
}

}  // namespace glyph_cache_tests
