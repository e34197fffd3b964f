// The glyphs of metafile text, each loaded once for its face, size, turn and character, and its coverage (0
// clear to 255 inked) rendered for the pen's place within a pixel, held to quarter pixels (a glyph lands at
// most an eighth of a pixel from its pen), so that a glyph has at most 16 images however its pens crawl.
// Glyphs of ordinary sizes are rendered whole; larger ones only over the part of their box that a run draws,
// in strips of rows made when first needed. A run holding larger glyphs is drawn band of rows by band of rows,
// each band reusing the strips the bands before it made. Images are given up least recently used first once
// they pass a budget, never all at once.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "formats/metafile_canvas.h"
#include "formats/pixel_region.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_GlyphRec_;

class CGlyphCache {
 public:
  explicit CGlyphCache(FT_LibraryRec_* library) : library_(library) {}
  ~CGlyphCache();
  CGlyphCache(const CGlyphCache&) = delete;
  CGlyphCache& operator=(const CGlyphCache&) = delete;

  // The face at its current size and the turn (a 2 x 2 matrix in 16.16 units, FreeType's y axis up) for the
  // glyphs asked for next.
  void Use(FT_FaceRec_* face, const std::array<long, 4>& turn);
  // A character's advance, hinted and unturned, in pixels; 0 when it has no glyph.
  double Advance(char32_t code);
  // Hands the sink the coverage of a character's glyph with its pen at `pen` (picture pixels) over the part of
  // its box (picture pixels) that `visible` leaves of it, in one piece or in strips of rows; nothing when that
  // part is empty.
  void Draw(char32_t code, CanvasPoint pen, const std::function<PixelRect(const PixelRect&)>& visible,
            const std::function<void(const GlyphCoverage&)>& sink);
  // The same for each character of a run with its pen, each pixel getting its glyphs in the run's order; the
  // glyphs end early once `goesOn`, asked before each (and for larger glyphs before each band of each),
  // answers false.
  void DrawRun(std::span<const char32_t> codes, std::span<const CanvasPoint> pens,
               const std::function<PixelRect(const PixelRect&)>& visible,
               const std::function<void(const GlyphCoverage&)>& sink, const std::function<bool()>& goesOn);

 private:
  struct StrikeKey {
    FT_FaceRec_* face;
    long xScale, yScale;
    std::array<long, 4> turn;
    auto operator<=>(const StrikeKey&) const = default;
  };
  struct Glyph;
  // Coverage over `window`, in pixels from the glyph's pen moved to a whole pixel, the part of it that holds
  // any (all clear outside it), and its place in the order of use.
  struct Render {
    PixelRect window;
    PixelRect inked;
    std::vector<uint8_t> bits;
    std::list<std::pair<Glyph*, uint64_t>>::iterator used;
  };
  struct Glyph {
    FT_GlyphRec_* outline = nullptr;  // null: nothing to draw
    long box[4] = {0, 0, 0, 0};       // the outline's control box: left, bottom, right, top in 1/64 pixels
    // By the pen's place within a pixel and the strip of rows (RenderKey).
    std::unordered_map<uint64_t, Render> renders;
  };
  struct Strike {
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<char32_t, double> advances;
  };

  Glyph& Loaded(char32_t code);
  // The pixels of the glyph's box (picture pixels) with its pen at `pen`, split into the whole pixel and the
  // place within it (1/64 pixels on FreeType's axes, a multiple of a quarter pixel) that its coverage is
  // rendered for.
  struct Placement {
    PixelRect box;  // from the whole-pixel pen, rows downwards
    int wholeX, wholeY, withinX, withinY;
    PixelRect Placed() const;
    int Place() const { return withinX * 64 + withinY; }
  };
  static Placement Place(const Glyph& glyph, CanvasPoint pen);
  static bool RenderedWhole(const Placement& at);
  // Renders the outline with its pen at (withinX, withinY) in 1/64 pixels, over the render's window of its
  // pixel box (both in pixels from that pen's whole pixel, rows downwards).
  void RenderWindow(const Glyph& glyph, int withinX, int withinY, const PixelRect& box, Render* render);
  // The kept render of the key when its window holds `needed`, else one made over `window`, the least
  // recently used ones given up to keep within the budget.
  const Render& Rendered(Glyph& glyph, const Placement& at, uint64_t key, const PixelRect& needed,
                         const PixelRect& window);
  // Hands the sink the coverage of `part` (pixels from the whole-pixel pen) from a render that holds it, less
  // what is clear.
  static void Hand(const Render& render, const Placement& at, const PixelRect& part,
                   const std::function<void(const GlyphCoverage&)>& sink);
  // Hands over the glyph's coverage of `part` (pixels from the whole-pixel pen): from its whole render, or for
  // larger glyphs from the strips of rows it crosses, made over the columns and rows of `extent`.
  void DrawPart(Glyph& glyph, const Placement& at, const PixelRect& part, const PixelRect& extent,
                const std::function<void(const GlyphCoverage&)>& sink);
  void Clear();

  FT_LibraryRec_* library_;
  std::map<StrikeKey, Strike> strikes_;
  StrikeKey current_{};
  Strike* strike_ = nullptr;
  size_t glyphCount_ = 0;
  // Every render kept, most recently used first, and the bytes they hold.
  std::list<std::pair<Glyph*, uint64_t>> used_;
  size_t renderBytes_ = 0;
};
