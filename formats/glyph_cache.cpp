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

// Glyphs up to this many pixels are rendered whole, once for each place within a pixel; larger ones over the
// part drawn, which runs take this many rows at a time. Coverage kept and glyphs loaded stay within these.
constexpr long kWholeGlyphPixels = 1 << 16;
constexpr int kBandRows = 64;
constexpr size_t kRenderBudget = size_t{32} << 20;
constexpr size_t kMostGlyphs = 4096;

bool Holds(const PixelRect& outer, const PixelRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
PixelRect Moved(const PixelRect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

CGlyphCache::~CGlyphCache() { Clear(); }

void CGlyphCache::Clear() {
  for (auto& [key, strike] : strikes_)
    for (auto& [code, glyph] : strike.glyphs)
      if (glyph.outline != nullptr) FT_Done_Glyph(glyph.outline);
  strikes_.clear();
  strike_ = nullptr;
  glyphCount_ = 0;
  renderBytes_ = 0;
}

void CGlyphCache::DropRenders() {
  for (auto& [key, strike] : strikes_)
    for (auto& [code, glyph] : strike.glyphs) glyph.renders.clear();
  renderBytes_ = 0;
}

void CGlyphCache::Use(FT_Face face, const std::array<long, 4>& turn) {
  current_ = {face, face->size->metrics.x_scale, face->size->metrics.y_scale, turn};
  strike_ = &strikes_[current_];
}

double CGlyphCache::Advance(char32_t code) {
  const auto known = strike_->advances.find(code);
  if (known != strike_->advances.end()) return known->second;
  FT_Face face = current_.face;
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
    strike_ = &strikes_[current_];
  }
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
  FT_Outline_Get_CBox(&reinterpret_cast<FT_OutlineGlyph>(glyph.outline)->outline, &box);
  glyph.box[0] = box.xMin, glyph.box[1] = box.yMin, glyph.box[2] = box.xMax, glyph.box[3] = box.yMax;
  return glyph;
}

void CGlyphCache::RenderWindow(const Glyph& glyph, int withinX, int withinY, const PixelRect& box,
                               const PixelRect& window, std::vector<uint8_t>* bits) {
  const int width = window.right - window.left, rows = window.bottom - window.top;
  bits->assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
  // The outline is placed as for rendering the whole glyph, its box's bottom-left pixel at FreeType's origin
  // (rows upwards), so that the coverage is the same; the rasteriser keeps to the window.
  struct Target {
    uint8_t* bits;
    int width;
    int rowOfOrigin;     // the buffer's row of FreeType's row 0
    int columnOfOrigin;  // and its column of FreeType's column 0
  } target{bits->data(), width, box.bottom - 1 - window.top, box.left - window.left};
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
    const Target& t = *static_cast<const Target*>(user);
    uint8_t* row = t.bits + static_cast<ptrdiff_t>(t.rowOfOrigin - y) * t.width;
    for (const FT_Span* span = spans; span < spans + count; ++span) {
      const int begin = std::max(span->x + t.columnOfOrigin, 0),
                end = std::min(span->x + span->len + t.columnOfOrigin, t.width);
      if (begin < end) std::memset(row + begin, span->coverage, static_cast<size_t>(end - begin));
    }
  };
  params.user = &target;
  params.clip_box = {window.left - box.left, box.bottom - window.bottom, window.right - box.left,
                     box.bottom - window.top};
  const FT_Pos moveX = withinX - FT_Pos{64} * box.left, moveY = withinY + FT_Pos{64} * box.bottom;
  FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph.outline)->outline;
  params.source = &outline;
  FT_Outline_Translate(&outline, moveX, moveY);
  FT_Outline_Render(library_, &outline, &params);
  FT_Outline_Translate(&outline, -moveX, -moveY);
}

CGlyphCache::Placement CGlyphCache::Place(const Glyph& glyph, CanvasPoint pen) {
  // The pen in 1/64 pixels on FreeType's axes, split into a whole pixel and a place within it.
  const FT_Pos penX = std::lround(pen[0] * 64), penY = std::lround(-pen[1] * 64);
  Placement at;
  at.withinX = static_cast<int>(penX & 63), at.withinY = static_cast<int>(penY & 63);
  at.wholeX = static_cast<int>(penX >> 6), at.wholeY = static_cast<int>(-(penY >> 6));
  at.box = {static_cast<int>((glyph.box[0] + at.withinX) >> 6),
            static_cast<int>(-((glyph.box[3] + at.withinY + 63) >> 6)),
            static_cast<int>((glyph.box[2] + at.withinX + 63) >> 6),
            static_cast<int>(-((glyph.box[1] + at.withinY) >> 6))};
  return at;
}

PixelRect CGlyphCache::Placement::Placed() const { return Moved(box, wholeX, wholeY); }

void CGlyphCache::Draw(char32_t code, CanvasPoint pen, const std::function<PixelRect(const PixelRect&)>& visible,
                       const std::function<void(const GlyphCoverage&)>& sink) {
  Glyph& glyph = Loaded(code);
  if (glyph.outline == nullptr) return;
  const Placement at = Place(glyph, pen);
  const PixelRect& box = at.box;
  if (box.Empty()) return;
  const PixelRect placed = at.Placed();
  const PixelRect shown = Moved(Intersection(visible(placed), placed), -at.wholeX, -at.wholeY);
  if (shown.Empty()) return;

  const Render* render = nullptr;
  const int place = at.withinX * 64 + at.withinY;
  const auto kept = glyph.renders.find(place);
  if (kept != glyph.renders.end() && Holds(kept->second.window, shown)) {
    render = &kept->second;
  } else {
    const bool whole = int64_t{box.right - box.left} * (box.bottom - box.top) <= kWholeGlyphPixels;
    const PixelRect window = whole ? box : shown;
    const size_t bytes =
        static_cast<size_t>(window.right - window.left) * static_cast<size_t>(window.bottom - window.top);
    if (kept != glyph.renders.end()) {
      renderBytes_ -= kept->second.bits.size();
      glyph.renders.erase(kept);
    }
    if (renderBytes_ + bytes > kRenderBudget) DropRenders();
    Render& made = glyph.renders[place];
    made.window = window;
    RenderWindow(glyph, at.withinX, at.withinY, box, window, &made.bits);
    renderBytes_ += made.bits.size();
    render = &made;
  }
  const int pitch = render->window.right - render->window.left;
  const uint8_t* first = render->bits.data() + static_cast<ptrdiff_t>(shown.top - render->window.top) * pitch +
                         (shown.left - render->window.left);
  sink({shown.left + at.wholeX, shown.top + at.wholeY, shown.right - shown.left, shown.bottom - shown.top, pitch,
        first});
}

void CGlyphCache::DrawRun(std::span<const char32_t> codes, std::span<const CanvasPoint> pens,
                          const std::function<PixelRect(const PixelRect&)>& visible,
                          const std::function<void(const GlyphCoverage&)>& sink, const std::function<bool()>& goesOn) {
  // The part of each glyph's box that is drawn, the rows they reach, and whether any is rendered in parts.
  std::vector<PixelRect> shown(codes.size());
  int top = INT_MAX, bottom = INT_MIN;
  bool inParts = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const Glyph& glyph = Loaded(codes[i]);
    if (glyph.outline == nullptr) continue;
    const Placement at = Place(glyph, pens[i]);
    if (at.box.Empty()) continue;
    const PixelRect placed = at.Placed();
    shown[i] = Intersection(visible(placed), placed);
    if (shown[i].Empty()) continue;
    inParts = inParts || int64_t{at.box.right - at.box.left} * (at.box.bottom - at.box.top) > kWholeGlyphPixels;
    top = std::min(top, shown[i].top), bottom = std::max(bottom, shown[i].bottom);
  }
  if (!inParts) {
    for (size_t i = 0; i < codes.size() && goesOn(); ++i)
      if (!shown[i].Empty()) Draw(codes[i], pens[i], visible, sink);
    return;
  }
  // Band by band, each glyph's coverage over the band is made when the glyph first comes and kept for its
  // returns; each pixel still gets its glyphs in order.
  for (int band = top; band < bottom; band += kBandRows) {
    const int bandBottom = std::min(bottom, band + kBandRows);
    const auto inBand = [&](const PixelRect& box) {
      return visible({box.left, std::max(box.top, band), box.right, std::min(box.bottom, bandBottom)});
    };
    for (size_t i = 0; i < codes.size(); ++i) {
      if (shown[i].Empty() || shown[i].bottom <= band || shown[i].top >= bandBottom) continue;
      if (!goesOn()) return;
      Draw(codes[i], pens[i], inBand, sink);
    }
  }
}
