// The glyphs of metafile text, each loaded once for its face, size, turn and character, and its coverage (0
// clear to 255 inked) rendered once for its place within a pixel: whole for glyphs of ordinary sizes, only
// over the part that is drawn for larger ones, and not at all for a glyph whose box misses what is drawn. A run
// holding larger glyphs is drawn band of rows by band of rows, so that each of its glyphs' coverage is made
// once for the run, however often the glyph comes, and no more of it is kept than a band's.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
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
  // its box (picture pixels) that `visible` leaves of it; nothing when that part is empty.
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
  // Coverage over `window`, in pixels from the glyph's pen moved to a whole pixel.
  struct Render {
    PixelRect window;
    std::vector<uint8_t> bits;
  };
  struct Glyph {
    FT_GlyphRec_* outline = nullptr;          // null: nothing to draw
    long box[4] = {0, 0, 0, 0};               // the outline's control box: left, bottom, right, top in 1/64 pixels
    std::unordered_map<int, Render> renders;  // by the pen's place within a pixel, x * 64 + y
  };
  struct Strike {
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<char32_t, double> advances;
  };

  Glyph& Loaded(char32_t code);
  // The pixels of the glyph's box (picture pixels) with its pen at `pen`, split into the whole pixel and the
  // place within it (1/64 pixels, FreeType's axes) that its coverage is rendered for.
  struct Placement {
    PixelRect box;  // from the whole-pixel pen, rows downwards
    int wholeX, wholeY, withinX, withinY;
    PixelRect Placed() const;
  };
  static Placement Place(const Glyph& glyph, CanvasPoint pen);
  // Renders the outline with its pen at (withinX, withinY) in 1/64 pixels, over the window of its pixel box
  // (both in pixels from that pen's whole pixel, rows downwards).
  void RenderWindow(const Glyph& glyph, int withinX, int withinY, const PixelRect& box, const PixelRect& window,
                    std::vector<uint8_t>* bits);
  // Lets the coverage kept go, or everything.
  void DropRenders();
  void Clear();

  FT_LibraryRec_* library_;
  std::map<StrikeKey, Strike> strikes_;
  StrikeKey current_{};
  Strike* strike_ = nullptr;
  size_t glyphCount_ = 0;
  size_t renderBytes_ = 0;
};
