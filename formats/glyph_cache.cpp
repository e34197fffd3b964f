/*
 * Turns characters and pens into pieces of coverage for a sink, keeping outlines and rendered
 * images for later draws. Use picks the strike for a face, size and turn, and must come before
 * Advance or a draw. DrawRun loads and places each glyph and clips it, then DrawPart asks Rendered
 * for a kept or new image and Hand passes on its inked part. The strikes own the glyphs and their
 * renders; `used_` and `strike_` only point into them, so whatever removes an entry must keep
 * these and `renderBytes_` in step.
 */
#include "formats/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Glyphs up to this many pixels are rendered whole, once for each place within a pixel; larger ones in strips
// of rows over the part drawn, which runs draw a band of rows at a time. Coverage kept and glyphs loaded stay
// within these.
constexpr long kWholeGlyphPixels = 1 << 16;
// Bands count from the top row a run draws, strips from each glyph's own pen, so the two seldom
// line up and a band can cross two strips of one glyph.
constexpr int kBandRows = 64;
constexpr int kStripRows = 64;
constexpr size_t kRenderBudget = size_t{64} << 20;
constexpr size_t kMostGlyphs = 4096;

// A render's key within its glyph: the pen's place within a pixel and the strip of rows, or the whole glyph.
uint64_t WholeKey(int place) { return uint64_t(place) << 33 | uint64_t{1} << 32; }
// Bit 32 tells a whole render from a strip, and the place sits above it. The cast keeps a negative
// strip in the low 32 bits: strip -1 becomes 0xFFFFFFFF and does not spill into the place.
uint64_t StripKey(int place, int strip) { return uint64_t(place) << 33 | static_cast<uint32_t>(strip); }

// Rounds towards minus infinity, where plain division rounds towards zero. With 64, -1 and -64
// both give -1 and -65 gives -2, so rows above the pen fall in strips of their own and not in
// strip 0.
int FloorDivide(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

bool Holds(const PixelRect& outer, const PixelRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
PixelRect Moved(const PixelRect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

CGlyphCache::~CGlyphCache() { Clear(); }

// Frees the outlines, which belong to the cache, so the FreeType library must outlive it. Every
// Glyph reference and render pointer is dead afterwards, and `strike_` stays null until Use or
// Loaded sets it again.
void CGlyphCache::Clear() {
  for (auto& [key, strike] : strikes_)
    for (auto& [code, glyph] : strike.glyphs)
      if (glyph.outline != nullptr) FT_Done_Glyph(glyph.outline);
  strikes_.clear();
  strike_ = nullptr;
  glyphCount_ = 0;
  used_.clear();
  renderBytes_ = 0;
}

// The key is read from the face's present scale, so Use has to be called again after a size
// change; otherwise glyphs of the new size would be stored under the old one. Map entries don't
// move, so `strike_` stays good while other strikes are added.
void CGlyphCache::Use(FT_Face face, const std::array<long, 4>& turn) {
  current_ = {face, face->size->metrics.x_scale, face->size->metrics.y_scale, turn};
  strike_ = &strikes_[current_];
}

double CGlyphCache::Advance(char32_t code) {
  const auto known = strike_->advances.find(code);
  if (known != strike_->advances.end()) return known->second;
  FT_Face face = current_.face;
  // A transform set on the face persists and would turn the advance as well, so it is removed
  // first. The result comes in 1/64 pixels: 832 gives 13. A failed load is remembered as 0 and not
  // tried again.
  FT_Set_Transform(face, nullptr, nullptr);
  const double advance =
      FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0 ? static_cast<double>(face->glyph->advance.x) / 64.0 : 0.0;
  return strike_->advances[code] = advance;
}

CGlyphCache::Glyph& CGlyphCache::Loaded(char32_t code) {
  const auto known = strike_->glyphs.find(code);
  if (known != strike_->glyphs.end()) return known->second;
  if (glyphCount_ >= kMostGlyphs) {
    Clear();
    // Clear dropped the current strike with the others, but `current_` still holds its key, so an
    // empty one takes its place.
    strike_ = &strikes_[current_];
  }
  // The entry is made before the load, so a character that fails or has no outline is kept with a
  // null outline and is not loaded again. It counts towards the limit like any other.
  Glyph& glyph = strike_->glyphs[code];
  ++glyphCount_;
  FT_Face face = current_.face;
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || FT_Get_Glyph(face->glyph, &glyph.outline) != 0)
    return glyph;
  FT_Matrix turn{current_.turn[0], current_.turn[1], current_.turn[2], current_.turn[3]};
  FT_Glyph_Transform(glyph.outline, &turn, nullptr);
  FT_BBox box;
  // The control box encloses the curves' control points too, so it can be larger than the ink but
  // never smaller. It is taken after the turn, as the renders need it. The cast relies on the
  // outline format checked above.
  FT_Outline_Get_CBox(&reinterpret_cast<FT_OutlineGlyph>(glyph.outline)->outline, &box);
  glyph.box[0] = box.xMin, glyph.box[1] = box.yMin, glyph.box[2] = box.xMax, glyph.box[3] = box.yMax;
  return glyph;
}

void CGlyphCache::RenderWindow(const Glyph& glyph, int withinX, int withinY, const PixelRect& box, Render* render) {
  const PixelRect& window = render->window;
  const int width = window.right - window.left, rows = window.bottom - window.top;
  render->bits.assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
  // The outline is placed as for rendering the whole glyph, its box's bottom-left pixel at FreeType's origin
  // (rows upwards), so that the coverage is the same; the rasteriser keeps to the window.
  struct Target {
    uint8_t* bits;
    int width;
    int rowOfOrigin;     // the buffer's row of FreeType's row 0
    int columnOfOrigin;  // and its column of FreeType's column 0
    // Starts inside out, so the first span sets all four edges, and it still counts as empty if no
    // span arrives.
    PixelRect inked{INT_MAX, INT_MAX, INT_MIN, INT_MIN};  // in the buffer's columns and rows
  } target{render->bits.data(), width, box.bottom - 1 - window.top, box.left - window.left};
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  // Direct mode hands over spans and fills no bitmap. The lambda captures nothing, as FreeType
  // takes a plain function pointer, and reaches its state through `user`. Columns are held to the
  // buffer here, but the row follows straight from `y` and rests on the clip box below.
  params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
    Target& t = *static_cast<Target*>(user);
    const int rowIndex = t.rowOfOrigin - y;
    uint8_t* row = t.bits + static_cast<ptrdiff_t>(rowIndex) * t.width;
    for (const FT_Span* span = spans; span < spans + count; ++span) {
      const int begin = std::max(span->x + t.columnOfOrigin, 0),
                end = std::min(span->x + span->len + t.columnOfOrigin, t.width);
      if (begin >= end || span->coverage == 0) continue;
      std::memset(row + begin, span->coverage, static_cast<size_t>(end - begin));
      t.inked = {std::min(t.inked.left, begin), std::min(t.inked.top, rowIndex), std::max(t.inked.right, end),
                 std::max(t.inked.bottom, rowIndex + 1)};
    }
  };
  params.user = &target;
  // Rows are counted up from the box's bottom. With a box ending at row 200 and a window of rows
  // 64 to 128, the clip runs from 72 to 136; `rowOfOrigin` is 135, so y = 72 lands in buffer row
  // 63 and y = 135 in row 0.
  params.clip_box = {window.left - box.left, box.bottom - window.bottom, window.right - box.left,
                     box.bottom - window.top};
  const FT_Pos moveX = withinX - FT_Pos{64} * box.left, moveY = withinY + FT_Pos{64} * box.bottom;
  FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph.outline)->outline;
  params.source = &outline;
  // This moves the cached outline itself, not a copy. The whole-number shift is undone exactly
  // after rendering, so the next render starts from the same points.
  FT_Outline_Translate(&outline, moveX, moveY);
  FT_Outline_Render(library_, &outline, &params);
  FT_Outline_Translate(&outline, -moveX, -moveY);
  render->inked = target.inked.Empty() ? PixelRect{} : Moved(target.inked, window.left, window.top);
}

CGlyphCache::Placement CGlyphCache::Place(const Glyph& glyph, CanvasPoint pen) {
  // The pen in 1/64 pixels on FreeType's axes, held to quarter pixels, split into a whole pixel and a place
  // within it.
  const FT_Pos penX = std::lround(pen[0] * 4) * 16, penY = std::lround(-pen[1] * 4) * 16;
  Placement at;
  at.withinX = static_cast<int>(penX & 63), at.withinY = static_cast<int>(penY & 63);
  at.wholeX = static_cast<int>(penX >> 6), at.wholeY = static_cast<int>(-(penY >> 6));
  // Edges round outwards so that partly covered pixels are included. With a top of 600 and a place
  // of 16, (616 + 63) >> 6 = 10 gives top row -10; a bottom of -130 gives -114 >> 6 = -2, so the
  // box ends at row 2.
  at.box = {static_cast<int>((glyph.box[0] + at.withinX) >> 6),
            static_cast<int>(-((glyph.box[3] + at.withinY + 63) >> 6)),
            static_cast<int>((glyph.box[2] + at.withinX + 63) >> 6),
            static_cast<int>(-((glyph.box[1] + at.withinY) >> 6))};
  return at;
}

PixelRect CGlyphCache::Placement::Placed() const { return Moved(box, wholeX, wholeY); }

bool CGlyphCache::RenderedWhole(const Placement& at) {
  // The product is taken in 64 bits because the box of a huge glyph can exceed an int. A box of
  // 256 x 256 is just still rendered whole.
  return int64_t{at.box.right - at.box.left} * (at.box.bottom - at.box.top) <= kWholeGlyphPixels;
}

// The reference returned holds only until the next call, which may evict that render.
const CGlyphCache::Render& CGlyphCache::Rendered(Glyph& glyph, const Placement& at, uint64_t key,
                                                 const PixelRect& needed, const PixelRect& window) {
  const auto kept = glyph.renders.find(key);
  if (kept != glyph.renders.end()) {
    if (Holds(kept->second.window, needed)) {
      used_.splice(used_.begin(), used_, kept->second.used);
      return kept->second;
    }
    // A kept render that is too small leaves before the budget is checked, so that its bytes no
    // longer count and the loop below cannot meet it again.
    renderBytes_ -= kept->second.bits.size();
    used_.erase(kept->second.used);
    glyph.renders.erase(kept);
  }
  const size_t bytes =
      static_cast<size_t>(window.right - window.left) * static_cast<size_t>(window.bottom - window.top);
  // The new render is not in the list yet and so cannot be given up here. If the list runs empty,
  // it is made even when it alone exceeds the budget.
  while (!used_.empty() && renderBytes_ + bytes > kRenderBudget) {
    const auto [owner, ownerKey] = used_.back();
    const auto oldest = owner->renders.find(ownerKey);
    renderBytes_ -= oldest->second.bits.size();
    owner->renders.erase(oldest);
    used_.pop_back();
  }
  Render& made = glyph.renders[key];
  made.window = window;
  RenderWindow(glyph, at.withinX, at.withinY, at.box, &made);
  renderBytes_ += made.bits.size();
  used_.emplace_front(&glyph, key);
  made.used = used_.begin();
  return made;
}

void CGlyphCache::Hand(const Render& render, const Placement& at, const PixelRect& asked,
                       const std::function<void(const GlyphCoverage&)>& sink) {
  const PixelRect part = Intersection(asked, render.inked);
  if (part.Empty()) return;
  const int pitch = render.window.right - render.window.left;
  // The sink gets a pointer into the render with the full window's width as pitch, not a copy, so
  // it must be done with the bytes when it returns. A glyph without ink, such as a space, never
  // reaches it.
  const uint8_t* first = render.bits.data() + static_cast<ptrdiff_t>(part.top - render.window.top) * pitch +
                         (part.left - render.window.left);
  sink({part.left + at.wholeX, part.top + at.wholeY, part.right - part.left, part.bottom - part.top, pitch, first});
}

void CGlyphCache::DrawPart(Glyph& glyph, const Placement& at, const PixelRect& part, const PixelRect& extent,
                           const std::function<void(const GlyphCoverage&)>& sink) {
  if (RenderedWhole(at)) {
    Hand(Rendered(glyph, at, WholeKey(at.Place()), part, at.box), at, part, sink);
    return;
  }
  // Rows -10 to 70 cross strips -1, 0 and 1, drawn as -10 to 0, 0 to 64 and 64 to 70. Each strip
  // is rendered across the whole extent, not just the piece, so that later bands and repeats of
  // the glyph find it ready.
  for (int strip = FloorDivide(part.top, kStripRows); strip * kStripRows < part.bottom; ++strip) {
    const int top = strip * kStripRows, bottom = top + kStripRows;
    const PixelRect piece{part.left, std::max(part.top, top), part.right, std::min(part.bottom, bottom)};
    const PixelRect window{extent.left, std::max(extent.top, top), extent.right, std::min(extent.bottom, bottom)};
    Hand(Rendered(glyph, at, StripKey(at.Place(), strip), piece, window), at, piece, sink);
  }
}

void CGlyphCache::Draw(char32_t code, CanvasPoint pen, const std::function<PixelRect(const PixelRect&)>& visible,
                       const std::function<void(const GlyphCoverage&)>& sink) {
  DrawRun({&code, 1}, {&pen, 1}, visible, sink, [] { return true; });
}

void CGlyphCache::DrawRun(std::span<const char32_t> codes, std::span<const CanvasPoint> pens,
                          const std::function<PixelRect(const PixelRect&)>& visible,
                          const std::function<void(const GlyphCoverage&)>& sink, const std::function<bool()>& goesOn) {
  // Where each glyph lands, the part of its box that is drawn and the rows they reach; for the glyphs rendered
  // in parts, the extent of the parts drawn of each of their images, from which their strips are made.
  std::vector<Placement> places(codes.size());
  std::vector<PixelRect> shown(codes.size());
  std::map<std::pair<char32_t, int>, PixelRect> extents;
  int top = INT_MAX, bottom = INT_MIN;
  for (size_t i = 0; i < codes.size(); ++i) {
    // This reference is used only within the step, because a later Loaded may clear the cache.
    // What outlasts the loop is copied into `places` and `shown`, and `pens` must be at least as
    // long as `codes`.
    const Glyph& glyph = Loaded(codes[i]);
    if (glyph.outline == nullptr) continue;
    places[i] = Place(glyph, pens[i]);
    if (places[i].box.Empty()) continue;
    const PixelRect placed = places[i].Placed();
    shown[i] = Intersection(visible(placed), placed);
    if (shown[i].Empty()) continue;
    top = std::min(top, shown[i].top), bottom = std::max(bottom, shown[i].bottom);
    if (RenderedWhole(places[i])) continue;
    // Taken back to the glyph's own pixels, repeats of a character at the same place within a
    // pixel share one extent wherever they stand on the page.
    const PixelRect part = Moved(shown[i], -places[i].wholeX, -places[i].wholeY);
    const auto [extent, first] = extents.try_emplace({codes[i], places[i].Place()}, part);
    if (!first)
      extent->second = {std::min(extent->second.left, part.left), std::min(extent->second.top, part.top),
                        std::max(extent->second.right, part.right), std::max(extent->second.bottom, part.bottom)};
  }
  const auto draw = [&](size_t i, const PixelRect& drawn) {
    const Placement& at = places[i];
    const auto extent = extents.find({codes[i], at.Place()});
    // The glyph is looked up again, as it may have been cleared since it was placed. One rendered
    // whole has no extent, and DrawPart does not read the empty one passed for it.
    DrawPart(Loaded(codes[i]), at, Moved(drawn, -at.wholeX, -at.wholeY),
             extent != extents.end() ? extent->second : PixelRect{}, sink);
  };
  if (extents.empty()) {
    for (size_t i = 0; i < codes.size() && goesOn(); ++i)
      if (!shown[i].Empty()) draw(i, shown[i]);
    return;
  }
  // Band by band, each glyph drawn from the strips of its images that the band crosses, made when first
  // needed and kept for the bands that follow; each pixel still gets its glyphs in order.
  for (int band = top; band < bottom; band += kBandRows) {
    const int bandBottom = std::min(bottom, band + kBandRows);
    for (size_t i = 0; i < codes.size(); ++i) {
      if (shown[i].Empty() || shown[i].bottom <= band || shown[i].top >= bandBottom) continue;
      if (!goesOn()) return;
      const PixelRect placed = places[i].Placed();
      // `visible` is asked again for just this slice and may leave less of it than of the whole
      // box. Holding the answer to `shown` keeps it inside the extent from which the strips are
      // made.
      const PixelRect inBand =
          Intersection(visible({placed.left, std::max(placed.top, band), placed.right, std::min(placed.bottom, bandBottom)}),
                       Intersection(shown[i], {shown[i].left, band, shown[i].right, bandBottom}));
      if (!inBand.Empty()) draw(i, inBand);
    }
  }
}
