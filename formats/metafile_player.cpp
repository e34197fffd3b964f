/*
 * Keeps the drawing state that metafile records change and turns their drawing calls into work for
 * the canvas. Shapes arrive in logical units: an open path collects them, a player without a
 * picture only widens its measured bounds by them, and otherwise LogicalToPicture maps them for
 * the canvas to paint with the selected pen or brush. Clipping areas are shared, unchanging pixel
 * regions held by the state, so saved states can share them while one store counts their bytes.
 * UseClip has to come between a change of the clipping area and the next painting. Areas that
 * outgrow the limits set failed_.
 */
#include "formats/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "formats/metafile_dib.h"
#include "formats/polygon_spans.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr int kNullPen = 5;
// Clipping areas: the spans one may hold and the bytes all those alive may hold. A file whose areas grow
// beyond them (far beyond what drawing can need: the areas of a 64 KB file come to a few thousand spans) ends
// its playback, since every clip record costs in proportion to the area it changes.
constexpr size_t kMostClipSpans = size_t{1} << 16;
constexpr size_t kClipBudget = size_t{32} << 20;
// Text alignment bits.
constexpr int kAlignUpdate = 1, kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8, kAlignBaseline = 24;
constexpr int kSolidBrush = 0, kHatchedBrush = 2;

// Points on the ellipse inscribed in a rectangle from angle `from` to `to` (radians, counter-clockwise as
// seen with y growing downwards).
std::vector<CanvasPoint> EllipsePoints(double left, double top, double right, double bottom, double from, double to) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  // About one side for each unit of arc length, taken with the mean radius: a full circle of
  // radius 50 gives 100 * 6.28 / 2, about 314 sides. Small arcs still get 8, huge ones stop at
  // 720.
  const int sides = ClampedCount((rx + ry) * std::fabs(to - from) / 2, 8, 720);
  std::vector<CanvasPoint> points;
  // Both ends are included, so a full turn repeats its first point as its last.
  for (int i = 0; i <= sides; ++i) {
    const double angle = from + (to - from) * i / sides;
    points.push_back({cx + rx * std::cos(angle), cy - ry * std::sin(angle)});
  }
  return points;
}

std::vector<CanvasPolygon> MapPolygons(const MetaTransform& t, const std::vector<std::vector<CanvasPoint>>& logical) {
  std::vector<CanvasPolygon> polygons;
  for (const auto& polygon : logical) {
    CanvasPolygon mapped;
    for (const CanvasPoint& p : polygon) mapped.push_back(t.Apply(p[0], p[1]));
    polygons.push_back(std::move(mapped));
  }
  return polygons;
}

}  // namespace

bool CreateWhitePicture(CPicture* picture, int width, int height) {
  if (!picture->Create(width, height)) return false;
  for (int y = 0; y < height; ++y) std::memset(picture->GetRow(y), 255, static_cast<size_t>(width) * 3);
  return true;
}

// The value is 0x00BBGGRR and the result is in the picture's byte order: 0xFF0000 becomes {255, 0,
// 0}, pure blue. The top byte is ignored.
void MetaColour(uint32_t colourRef, uint8_t* bgr) {
  bgr[0] = static_cast<uint8_t>(colourRef >> 16);
  bgr[1] = static_cast<uint8_t>(colourRef >> 8);
  bgr[2] = static_cast<uint8_t>(colourRef);
}

// The result applies `first` and then this transform, so the order matters: a scale by 2 after a
// shift by 5 gives e = 2 * 5 = 10 and takes x = 1 to 12, not to 7.
MetaTransform MetaTransform::After(const MetaTransform& first) const {
  MetaTransform r;
  r.a = a * first.a + c * first.b;
  r.b = b * first.a + d * first.b;
  r.c = a * first.c + c * first.d;
  r.d = b * first.c + d * first.d;
  r.e = a * first.e + c * first.f + e;
  r.f = b * first.e + d * first.f + f;
  return r;
}

// The picture may be null: drawing calls then only measure, and the clipping calls leave the
// clipping area alone.
CMetafilePlayer::CMetafilePlayer(CPicture* picture) : picture_(picture), canvas_(picture) { canvas_.SetStop(&stop_); }

void CMetafilePlayer::SetWindowIsFrame(int pictureWidth, int pictureHeight) {
  windowIsFrame_ = true;
  frameWidth_ = pictureWidth;
  frameHeight_ = pictureHeight;
}

// The world transform always comes first, then the page mapping, then the way to the picture. With
// the window as the frame, the viewport plays no part: a frame 600 wide and a window from 100 with
// extent 300 give a scale of 2 and an offset of -200, so 100 lands on 0 and 400 on 600.
MetaTransform CMetafilePlayer::LogicalToPicture() const {
  const MetaState& s = state_;
  if (windowIsFrame_ && !(fixedModesToDevice_ && IsFixedMapMode(s.mapMode))) {
    if (!s.windowExtSet) return deviceToPicture_.After(s.world);
    MetaTransform page;
    // A zero extent gives scale 0, which draws everything onto one line instead of dividing by
    // zero.
    page.a = s.windowExt[0] != 0 ? frameWidth_ / s.windowExt[0] : 0;
    page.d = s.windowExt[1] != 0 ? frameHeight_ / s.windowExt[1] : 0;
    page.e = -s.windowOrg[0] * page.a;
    page.f = -s.windowOrg[1] * page.d;
    return page.After(s.world);
  }
  return deviceToPicture_.After(PageToDevice().After(s.world));
}

// The fixed modes divide the resolution by their units in an inch: at 96 dots an inch, 1440 twips
// come to 96 dots. Their y scale is negative because their logical y grows upwards. Modes without
// a case keep a scale of 1.
MetaTransform CMetafilePlayer::PageToDevice() const {
  const MetaState& s = state_;
  double sx = 1, sy = 1;
  switch (s.mapMode) {
    case kMapLoMetric: sx = dpiX_ / 254, sy = -dpiY_ / 254; break;
    case kMapHiMetric: sx = dpiX_ / 2540, sy = -dpiY_ / 2540; break;
    case kMapLoEnglish: sx = dpiX_ / 100, sy = -dpiY_ / 100; break;
    case kMapHiEnglish: sx = dpiX_ / 1000, sy = -dpiY_ / 1000; break;
    case kMapTwips: sx = dpiX_ / 1440, sy = -dpiY_ / 1440; break;
    case kMapIsotropic:
    case kMapAnisotropic:
      sx = s.windowExt[0] != 0 ? s.viewportExt[0] / s.windowExt[0] : 0;
      sy = s.windowExt[1] != 0 ? s.viewportExt[1] / s.windowExt[1] : 0;
      if (s.mapMode == kMapIsotropic) {
        // Both axes take the smaller scale but keep their own signs, so a mirrored axis stays
        // mirrored: 2 and -0.5 become 0.5 and -0.5.
        const double scale = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(scale, sx);
        sy = std::copysign(scale, sy);
      }
      break;
    default: break;
  }
  MetaTransform page;
  page.a = sx;
  page.d = sy;
  // Chosen so that the window origin lands on the viewport origin: with origins 100 and 10 and a
  // scale of 0.5 the offset is 10 - 50 = -40, and 100 maps to 10.
  page.e = s.viewportOrg[0] - s.windowOrg[0] * sx;
  page.f = s.viewportOrg[1] - s.windowOrg[1] * sy;
  return page;
}

CanvasPoint CMetafilePlayer::ToPicture(double x, double y) { return LogicalToPicture().Apply(x, y); }

// The root of the determinant is the mean scale of the mapping whatever its rotation: scales of 4
// and 1 make a pen of width 3 come out 6 wide.
double CMetafilePlayer::PenWidth() const {
  const MetaTransform t = LogicalToPicture();
  return state_.pen.width * std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

// Takes the lowest free slot, because later records name objects by the index this rule gives
// them. After slot 1 of three is deleted, the next object becomes 1, not 3.
void CMetafilePlayer::AddObject(const MetaObject& object) {
  auto free =
      std::find_if(objects_.begin(), objects_.end(), [](const MetaObject& o) { return o.kind == MetaObject::kFree; });
  if (free != objects_.end())
    *free = object;
  else
    objects_.push_back(object);
}

// For files that name the slot themselves. The table grows up to that index, and whatever the slot
// held before is replaced.
void CMetafilePlayer::SetObject(uint32_t index, const MetaObject& object) {
  if (index >= 0x10000) return;  // handle tables are 16-bit
  if (index >= objects_.size()) objects_.resize(index + 1);
  objects_[index] = object;
}

// The high bit marks a stock object: 0x80000008 selects stock object 8, the null pen. Pens,
// brushes and fonts are copied into the state, so deleting or replacing the object later does not
// change what is selected. An index past the table, or an object of a kind without a case here,
// changes nothing.
void CMetafilePlayer::SelectObject(uint32_t index) {
  if (index & 0x80000000u) {
    SelectStockObject(index & 0x7FFFFFFFu);
    return;
  }
  if (index >= objects_.size()) return;
  const MetaObject& object = objects_[index];
  if (object.kind == MetaObject::kPen) state_.pen = object.pen;
  if (object.kind == MetaObject::kBrush) state_.brush = object.brush;
  if (object.kind == MetaObject::kFont) state_.font = object.font;
  if (object.kind == MetaObject::kRegion) SelectClipObject(index);
}

// Stock numbers 0 to 4 are solid brushes from white to black. Number 5 gets a style for which
// BrushFill answers false, so shapes are left unfilled. Unlisted numbers keep the current
// selection.
void CMetafilePlayer::SelectStockObject(uint32_t stock) {
  static const uint32_t kBrushGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (stock <= 4) state_.brush = {kSolidBrush, kBrushGreys[stock], 0, nullptr};
  if (stock == 5) state_.brush = {1, 0, 0, nullptr};
  if (stock == 6) state_.pen = {0, 0, 0xFFFFFF};
  if (stock == 7) state_.pen = {0, 0, 0};
  if (stock == 8) state_.pen = {kNullPen, 0, 0};
  // The stock fonts: the fixed-pitch ones, then the proportional ones.
  if (stock == 10 || stock == 11 || stock == 16) state_.font = {0, 0, 0, false, "monospace"};
  if (stock == 12 || stock == 13 || stock == 14 || stock == 17) state_.font = MetaFont();
}

// Any index with the high bit set goes back to the default colours; an index that holds no palette
// leaves the selected one in place.
void CMetafilePlayer::SelectPalette(uint32_t index) {
  if (index & 0x80000000u) {
    state_.palette = nullptr;
    return;
  }
  if (index < objects_.size() && objects_[index].kind == MetaObject::kPalette) state_.palette = objects_[index].palette;
}

// The span may point into the palette that the state holds, so use it before another palette is
// selected or a state restored.
std::span<const uint32_t> CMetafilePlayer::PaletteColours() const {
  if (state_.palette && !state_.palette->empty()) return *state_.palette;
  return DefaultPaletteColours();
}

// The slot is emptied rather than erased, so the objects after it keep their indices and AddObject
// can fill it again.
void CMetafilePlayer::DeleteObject(uint32_t index) {
  if (index < objects_.size()) objects_[index] = MetaObject();
}

// Saves beyond 10000 levels are ignored, which bounds the memory that a run of save records can
// take.
void CMetafilePlayer::SaveState() {
  if (saved_.size() < 10000) saved_.push_back(state_);
}

void CMetafilePlayer::RestoreState(int relative) {
  // -n restores the state saved n levels up; a positive value names an absolute level.
  if (relative == 0) return;
  // With three states saved, -1 gives level 2 and 1 gives level 0. -5 is cut to -3 and gives the
  // oldest, while 4 gives level 3 and is refused below. The negation is done in 64 bits so that
  // the lowest int survives it.
  size_t level = relative < 0 ? saved_.size() - std::min<size_t>(saved_.size(),
                                                                 static_cast<size_t>(-static_cast<int64_t>(relative)))
                              : static_cast<size_t>(relative) - (relative > 0 ? 1 : 0);
  if (level >= saved_.size()) return;
  state_ = saved_[level];
  // The restored level goes too, together with all those saved after it.
  saved_.resize(level);
}

// Bounds are kept in the units the points arrive in, without the world transform. Only fixed
// mapping modes, when they are to go to the device, are measured in device units with it.
void CMetafilePlayer::Measure(const std::vector<CanvasPoint>& logical) {
  const bool device = fixedModesToDevice_ && IsFixedMapMode(state_.mapMode);
  const MetaTransform toDevice = device ? PageToDevice().After(state_.world) : MetaTransform();
  for (const CanvasPoint& point : logical) {
    const CanvasPoint p = toDevice.Apply(point[0], point[1]);
    // The first point sets all four sides, so that the origin does not count as drawn.
    if (!measured_) {
      bounds_[0] = bounds_[2] = p[0];
      bounds_[1] = bounds_[3] = p[1];
      measured_ = true;
    }
    bounds_[0] = std::min(bounds_[0], p[0]);
    bounds_[1] = std::min(bounds_[1], p[1]);
    bounds_[2] = std::max(bounds_[2], p[0]);
    bounds_[3] = std::max(bounds_[3], p[1]);
  }
}

std::optional<std::array<double, 4>> CMetafilePlayer::MeasuredBounds() const {
  if (!measured_) return std::nullopt;
  return std::array<double, 4>{bounds_[0], bounds_[1], bounds_[2], bounds_[3]};
}

// False means that the brush paints nothing; Fill then skips the shape, while the raster
// operations take black instead. A pattern is only lent to the fill: it belongs to the selected
// brush or to tintedPattern_, so the fill must be used before either changes.
bool CMetafilePlayer::BrushFill(CanvasFill* fill) {
  const MetaBrush& brush = state_.brush;
  MetaColour(brush.colour, fill->colour);
  switch (brush.style) {
    case kSolidBrush: return true;
    case kHatchedBrush:
      fill->hatch = std::clamp(brush.hatch, 0, 5);
      fill->opaque = state_.opaqueBackground;
      MetaColour(state_.background, fill->background);
      return true;
    case kPatternBrushStyle:
    case kDibPatternBrushStyle:
      fill->pattern = brush.pattern.get();
      if (brush.monochrome && fill->pattern != nullptr) fill->pattern = TintedPattern(brush.pattern);
      return fill->pattern != nullptr;
    default: return false;
  }
}

// Holds one tinted copy, remade when the pattern, the text colour or the background differs from
// the last call. Black pixels take the text colour and all others the background. Keeping the
// source in tintedFrom_ also keeps it alive, so a new pattern cannot turn up at its address and
// pass for it.
const CPicture* CMetafilePlayer::TintedPattern(const std::shared_ptr<const CPicture>& pattern) {
  const uint32_t colours[2] = {state_.textColour, state_.background};
  if (tintedFrom_ == pattern && std::equal(colours, colours + 2, tintedColours_)) return &tintedPattern_;
  if (!tintedPattern_.Copy(pattern.get())) return nullptr;
  uint8_t text[3], background[3];
  MetaColour(colours[0], text);
  MetaColour(colours[1], background);
  for (int y = 0; y < tintedPattern_.GetHeight(); ++y) {
    uint8_t* pixel = tintedPattern_.GetRow(y);
    for (int x = 0; x < tintedPattern_.GetWidth(); ++x, pixel += 3)
      std::memcpy(pixel, pixel[0] == 0 ? text : background, 3);
  }
  tintedFrom_ = pattern;
  std::copy(colours, colours + 2, tintedColours_);
  return &tintedPattern_;
}

// All polygons go to the canvas in one call so that the fill rule sees them together; filled one
// by one, an inner outline could not cut a hole in an outer one.
void CMetafilePlayer::Fill(const std::vector<std::vector<CanvasPoint>>& logical) {
  CanvasFill fill;
  if (!BrushFill(&fill)) return;
  const std::vector<CanvasPolygon> polygons = MapPolygons(LogicalToPicture(), logical);
  UseClip();
  canvas_.FillPolygons(polygons, state_.winding, fill);
}

void CMetafilePlayer::Stroke(const std::vector<CanvasPoint>& logical, bool closed) {
  if (state_.pen.style == kNullPen || logical.empty()) return;
  const MetaTransform t = LogicalToPicture();
  CanvasPolygon mapped;
  for (const CanvasPoint& p : logical) mapped.push_back(t.Apply(p[0], p[1]));
  uint8_t colour[3];
  MetaColour(state_.pen.colour, colour);
  UseClip();
  canvas_.StrokePolyline(mapped, closed, PenWidth(), colour, state_.pen.style);
}

// In a path this opens a new figure, even if nothing follows it; DrawPath drops figures of a
// single point.
void CMetafilePlayer::MoveTo(double x, double y) {
  state_.position = {x, y};
  if (inPath_) path_.push_back({{x, y}});
}

// The position moves only after the line is drawn, since the line starts from the old one.
void CMetafilePlayer::LineTo(double x, double y) {
  Polyline({state_.position, {x, y}});
  state_.position = {x, y};
}

void CMetafilePlayer::Polyline(const std::vector<CanvasPoint>& points) {
  if (points.empty()) return;
  if (inPath_) {
    // The points continue the last figure only if they start exactly where it ends; its shared
    // point is then not added twice. A move to (0, 0) and lines to (5, 0) and (5, 5) thus make one
    // figure of three points.
    if (path_.empty() || path_.back().empty() || path_.back().back() != points.front())
      path_.push_back({points.front()});
    path_.back().insert(path_.back().end(), points.begin() + 1, points.end());
    return;
  }
  if (picture_ == nullptr) return Measure(points);
  Stroke(points, false);
}

// The outlines are stroked after the whole fill, so that no polygon's inside covers another's
// border. In a path the polygons are stored as separate figures and neither filled nor stroked
// yet.
void CMetafilePlayer::Polygons(const std::vector<std::vector<CanvasPoint>>& polygons) {
  if (inPath_) {
    path_.insert(path_.end(), polygons.begin(), polygons.end());
    return;
  }
  if (picture_ == nullptr) {
    for (const auto& polygon : polygons) Measure(polygon);
    return;
  }
  Fill(polygons);
  for (const auto& polygon : polygons) Stroke(polygon, true);
}

void CMetafilePlayer::Rectangle(double left, double top, double right, double bottom) {
  Polygons({{{left, top}, {right, top}, {right, bottom}, {left, bottom}}});
}

void CMetafilePlayer::RoundRect(double left, double top, double right, double bottom, double cornerWidth,
                                double cornerHeight) {
  const double pi = std::numbers::pi;
  // A corner is never larger than the rectangle: a corner width of 30 on a side of 10 becomes 10.
  const double w = std::min(std::fabs(cornerWidth), std::fabs(right - left)) * (right < left ? -1 : 1);
  const double h = std::min(std::fabs(cornerHeight), std::fabs(bottom - top)) * (bottom < top ? -1 : 1);
  std::vector<CanvasPoint> outline;
  // Each call adds a quarter arc that begins at angle `from` in the box of one corner. The arcs
  // follow one another around the outline, and the straight sides arise where the end of one is
  // joined to the start of the next.
  auto corner = [&](double l, double t, double from) {
    std::vector<CanvasPoint> arc = EllipsePoints(l, t, l + w, t + h, from, from + pi / 2);
    outline.insert(outline.end(), arc.begin(), arc.end());
  };
  corner(right - w, top, 0);
  corner(left, top, pi / 2);
  corner(left, bottom - h, pi);
  corner(right - w, bottom - h, 3 * pi / 2);
  Polygons({outline});
}

void CMetafilePlayer::Ellipse(double left, double top, double right, double bottom) {
  std::vector<CanvasPoint> outline = EllipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi);
  // The last point repeats the first, and Polygons closes the outline by itself.
  outline.pop_back();
  Polygons({outline});
}

// The start and end points need not lie on the ellipse; they only give directions from its centre.
// Kind 0 stays an open line, kind 2 adds the centre and makes a pie, and other kinds are closed by
// a chord.
void CMetafilePlayer::Arc(int kind, double left, double top, double right, double bottom, double xStart, double yStart,
                          double xEnd, double yEnd) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // The lower limit keeps the divisions below defined for a rectangle without width or height.
  const double rx = std::max(std::fabs(right - left) / 2, 1e-9), ry = std::max(std::fabs(bottom - top) / 2, 1e-9);
  // Dividing by the radii turns the ellipse into a circle, which gives the angle that
  // EllipsePoints expects. In the rectangle (0, 0) to (200, 100), the start (200, 50) gives 0 and
  // the end (100, 0) gives a quarter turn.
  const double from = std::atan2(-(yStart - cy) / ry, (xStart - cx) / rx);
  double to = std::atan2(-(yEnd - cy) / ry, (xEnd - cx) / rx);
  // Keeps the arc counter-clockwise; equal directions give the whole ellipse.
  if (to <= from) to += 2 * std::numbers::pi;
  std::vector<CanvasPoint> points = EllipsePoints(left, top, right, bottom, from, to);
  if (kind == 0) return Polyline(points);
  if (kind == 2) points.push_back({cx, cy});
  Polygons({points});
}

void CMetafilePlayer::SetPixel(double x, double y, uint32_t colour) {
  if (picture_ == nullptr) return Measure({{x, y}});
  uint8_t bgr[3];
  MetaColour(colour, bgr);
  UseClip();
  canvas_.SetPixel(ToPicture(x, y), bgr);
}

// Bits 16 to 23 of the raster operation select how pattern, source and destination combine:
// 0x00CC0020 passes on 0xCC, a plain copy of the source. Only two opposite corners are mapped, so
// a negative width or height reaches the canvas as swapped corners.
void CMetafilePlayer::DrawBitmap(const CPicture& bitmap, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                 double left, double top, double width, double height, uint32_t rop) {
  if (picture_ == nullptr) return Measure({{left, top}, {left + width, top + height}});
  CanvasFill brush;  // a brush that paints nothing gives black as the pattern
  if (!BrushFill(&brush)) brush = CanvasFill();
  UseClip();
  canvas_.DrawPicture(bitmap, sourceX, sourceY, sourceWidth, sourceHeight, ToPicture(left, top),
                      ToPicture(left + width, top + height), static_cast<uint8_t>(rop >> 16), &brush);
}

// The same without a source bitmap: 0x00F00021 passes on 0xF0, which paints the brush alone.
void CMetafilePlayer::PaintRectangle(double left, double top, double width, double height, uint32_t rop) {
  if (picture_ == nullptr) return Measure({{left, top}, {left + width, top + height}});
  CanvasFill brush;
  if (!BrushFill(&brush)) brush = CanvasFill();
  UseClip();
  canvas_.PaintRectangle(ToPicture(left, top), ToPicture(left + width, top + height), static_cast<uint8_t>(rop >> 16),
                         brush);
}

void CMetafilePlayer::BeginPath() {
  inPath_ = true;
  path_.clear();
}

// The start point is added as the figure's new end and becomes the position, so a line drawn next
// continues from there.
void CMetafilePlayer::CloseFigure() {
  if (!inPath_ || path_.empty() || path_.back().empty()) return;
  const CanvasPoint start = path_.back().front();
  path_.back().push_back(start);
  state_.position = start;
}

// Ends the path and uses it up, whether or not it is painted. Figures that are filled are also
// stroked closed; with a stroke alone they stay as open as they were drawn.
void CMetafilePlayer::DrawPath(bool fill, bool stroke) {
  inPath_ = false;
  std::vector<std::vector<CanvasPoint>> figures;
  for (auto& figure : path_)
    if (figure.size() > 1) figures.push_back(std::move(figure));
  path_.clear();
  if (picture_ == nullptr) {
    for (const auto& figure : figures) Measure(figure);
    return;
  }
  if (fill) Fill(figures);
  if (stroke)
    for (const auto& figure : figures) Stroke(figure, fill);
}

// Every three controls make one curve that starts where the last ended, drawn as 16 straight
// pieces. Six controls give 33 points, the start included; one or two left over are ignored.
std::vector<CanvasPoint> CMetafilePlayer::FlattenBezier(CanvasPoint start, const std::vector<CanvasPoint>& controls) {
  std::vector<CanvasPoint> points{start};
  for (size_t i = 0; i + 2 < controls.size(); i += 3) {
    const CanvasPoint p0 = points.back(), p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
    constexpr int kSteps = 16;
    for (int s = 1; s <= kSteps; ++s) {
      const double t = static_cast<double>(s) / kSteps, u = 1 - t;
      points.push_back({u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                        u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]});
    }
  }
  return points;
}

// All four corners are mapped because under a rotation any of them can be the outermost: a square
// of side 10 turned by 45 degrees needs a box about 14.1 wide. The result is in order, left before
// right and top before bottom.
MetaRect CMetafilePlayer::RectangleToPicture(const MetaRect& r, bool deviceUnits) const {
  const MetaTransform t = deviceUnits ? deviceToPicture_ : LogicalToPicture();
  const CanvasPoint a = t.Apply(r[0], r[1]), b = t.Apply(r[2], r[3]);
  const CanvasPoint c = t.Apply(r[0], r[3]), d = t.Apply(r[2], r[1]);
  return {std::min({a[0], b[0], c[0], d[0]}), std::min({a[1], b[1], c[1], d[1]}), std::max({a[0], b[0], c[0], d[0]}),
          std::max({a[1], b[1], c[1], d[1]})};
}

CPixelRegion CMetafilePlayer::RectangleRegion(const std::vector<MetaRect>& rectangles) const {
  // A pixel is inside when its centre is: columns ceil(left - 0.5) up to ceil(right - 0.5). Parts beyond the
  // page are kept, within the regions' reach, for a move that brings them back.
  std::vector<PixelRect> pixels;
  // Edges at 2.6 and 4.5 give 3 and 4, so only column 3 is inside. Rectangles with a common edge
  // therefore neither overlap nor leave a gap.
  for (const MetaRect& r : rectangles)
    pixels.push_back({FirstCentreFrom(r[0]), FirstCentreFrom(r[1]), FirstCentreFrom(r[2]), FirstCentreFrom(r[3])});
  return CPixelRegion::FromRectangles(pixels);
}

// Callers must have a picture and a mode from kClipAnd to kClipCopy, since the mode indexes the
// table below. A state without a clipping area means that everything may be drawn, so intersecting
// with it is the same as copying.
void CMetafilePlayer::CombineClip(const CPixelRegion& area, int mode) {
  static constexpr CPixelRegion::Operation kOperations[] = {CPixelRegion::kAnd, CPixelRegion::kOr, CPixelRegion::kXor,
                                                            CPixelRegion::kDiff};
  if (!state_.clip && mode == kClipOr) return;  // everything stays drawable
  // Starts from the memory of the last area released, so a long run of clip records need not
  // allocate afresh each time.
  CPixelRegion combined = std::move(clipStore_->spare);
  if (state_.clip && mode != kClipCopy) {
    state_.clip->Combine(area, kOperations[mode - kClipAnd], &combined);
  } else if (mode == kClipDiff || mode == kClipXor) {
    // Without a clipping area everything is drawable: what remains is the rest, or the area's complement.
    const PixelRect page{0, 0, picture_->GetWidth(), picture_->GetHeight()};
    CPixelRegion::FromRectangles({&page, 1}).Combine(area, CPixelRegion::kDiff, &combined);
  } else {
    combined = area;
  }
  const size_t bytes = combined.Bytes();
  // The area being replaced still counts here, since it is alive until the assignment below. On
  // failure the state keeps it.
  if (combined.SpanCount() > kMostClipSpans || clipStore_->liveBytes + bytes > kClipBudget) {
    failed_ = true;
    return;
  }
  clipStore_->liveBytes += bytes;
  // The deleter holds the store as well, so an area that outlives the player, or is dropped while
  // its members are destroyed, still has somewhere to return its bytes.
  std::shared_ptr<ClipStore> store = clipStore_;
  // The deleter runs when the last state sharing the area lets go of it, and takes off exactly the
  // bytes added above.
  state_.clip = std::shared_ptr<const CPixelRegion>(new CPixelRegion(std::move(combined)),
                                                    [store, bytes](const CPixelRegion* region) {
                                                      store->liveBytes -= bytes;
                                                      // Made above as a changeable region: its memory is kept.
                                                      store->spare = std::move(*const_cast<CPixelRegion*>(region));
                                                      delete region;
                                                    });
}

void CMetafilePlayer::IntersectClip(const MetaRect& rectangle) {
  if (picture_ == nullptr) return;
  CombineClip(RectangleRegion({RectangleToPicture(rectangle, false)}), kClipAnd);
}

void CMetafilePlayer::ExcludeClip(const MetaRect& rectangle) {
  if (picture_ == nullptr) return;
  CombineClip(RectangleRegion({RectangleToPicture(rectangle, false)}), kClipDiff);
}

// Only the copy mode treats an empty region as no clipping; intersecting with an empty region
// leaves nothing drawable.
void CMetafilePlayer::SelectClipRegion(const std::vector<MetaRect>& region, int mode, bool deviceUnits) {
  if (picture_ == nullptr || mode < kClipAnd || mode > kClipCopy) return;
  if (region.empty() && mode == kClipCopy) {
    state_.clip.reset();
    return;
  }
  std::vector<MetaRect> mapped;
  for (const MetaRect& r : region) mapped.push_back(RectangleToPicture(r, deviceUnits));
  CombineClip(RectangleRegion(mapped), mode);
}

CPixelRegion CMetafilePlayer::LogicalRegionToPicture(const CPixelRegion& logical) const {
  const MetaTransform t = LogicalToPicture();
  // Without rotation or slant, x and y map independently and the region can be mapped as a whole.
  if (t.b == 0 && t.c == 0) return logical.Mapped(t.a, t.e, t.d, t.f);
  // Turned or slanted: each piece becomes the pixels of its mapped box.
  std::vector<MetaRect> mapped;
  for (const PixelRect& r : logical.Rectangles())
    mapped.push_back(RectangleToPicture({static_cast<double>(r.left), static_cast<double>(r.top),
                                         static_cast<double>(r.right), static_cast<double>(r.bottom)},
                                        false));
  return RectangleRegion(mapped);
}

void CMetafilePlayer::SelectClipObject(uint32_t index) {
  if (picture_ == nullptr || index >= objects_.size() || objects_[index].kind != MetaObject::kRegion) return;
  MetaObject& object = objects_[index];
  if (!object.region) {  // as an empty region given with the copy mode: no clipping
    state_.clip.reset();
    return;
  }
  const MetaTransform mapping = LogicalToPicture();
  // The pixels are kept with the object and reused while the mapping stays the same, so selecting
  // a region repeatedly maps it once. A clipping area already selected does not follow later
  // changes of the mapping.
  if (!object.regionPixels || object.regionPixels->mapping != mapping)
    object.regionPixels =
        std::make_shared<const MetaRegionPixels>(MetaRegionPixels{mapping, LogicalRegionToPicture(*object.region)});
  CombineClip(object.regionPixels->pixels, kClipCopy);
}

void CMetafilePlayer::OffsetClip(double dx, double dy) {
  if (picture_ == nullptr || !state_.clip) return;
  const MetaTransform t = LogicalToPicture();
  // Subtracting the mapped origin leaves only the scale and rotation of the move: at a scale of
  // 0.5, a move of 5 units gives 2.5, rounded to 3 pixels. The limits keep the rounded value
  // within an int.
  const CanvasPoint origin = t.Apply(0, 0), moved = t.Apply(dx, dy);
  const long shiftX = std::lround(std::clamp(moved[0] - origin[0], -1.0e6, 1.0e6));
  const long shiftY = std::lround(std::clamp(moved[1] - origin[1], -1.0e6, 1.0e6));
  CombineClip(state_.clip->Offset(static_cast<int>(shiftX), static_cast<int>(shiftY)), kClipCopy);
}

// The path is used up even when the mode is refused or there is no picture. Figures of fewer than
// three points enclose nothing and are dropped.
void CMetafilePlayer::SelectClipPath(int mode) {
  std::vector<std::vector<CanvasPoint>> figures;
  for (auto& figure : path_)
    if (figure.size() > 2) figures.push_back(std::move(figure));
  path_.clear();
  inPath_ = false;
  if (picture_ == nullptr || mode < kClipAnd || mode > kClipCopy) return;
  // The path's inside, row by row as a fill would paint it. An inside larger than all clipping areas may hold,
  // or than one may hold when it becomes the clipping area as it is, ends playback before it is whole.
  const bool becomesClip = mode == kClipCopy || (!state_.clip && mode == kClipAnd);
  const auto tooLarge = [&] {
    return pathArea_.Bytes() > kClipBudget || (becomesClip && pathArea_.SpanCount() > kMostClipSpans);
  };
  // The area is a member whose rows from an earlier path must go before tooLarge first looks at
  // it.
  pathArea_.Clear();
  ForEachPolygonRow(
      MapPolygons(LogicalToPicture(), figures), state_.winding, picture_->GetWidth(), picture_->GetHeight(),
      [&](int y, std::span<const PixelSpan> spans) { pathArea_.AppendRows(y, y + 1, spans); },
      [&](int y) { return !tooLarge() && canvas_.GoesOn(y); });
  // Asked again because the rows may also have ended at the canvas's request, which is not a
  // failure of size.
  if (tooLarge()) {
    failed_ = true;
    return;
  }
  CombineClip(pathArea_, mode);
}

// Paints the opaque rectangle, then the background behind the run, then the glyphs. With
// kAlignUpdate the given x and y are ignored for the current position, which then moves by the
// run's width.
void CMetafilePlayer::Text(double x, double y, const std::u32string& text, const std::vector<double>& spacing,
                           int options, const std::optional<MetaRect>& rectangle) {
  const bool updatePosition = (state_.textAlign & kAlignUpdate) != 0;
  if (updatePosition) x = state_.position[0], y = state_.position[1];
  if (picture_ == nullptr) return Measure({{x, y}});
  const MetaTransform t = LogicalToPicture();
  // Lengths along the picture's x and y axes of one logical unit.
  const double unitX = std::hypot(t.a, t.b), unitY = std::hypot(t.c, t.d);
  const MetaFont& font = state_.font;
  // A height of 0 asks for the default font's cell, 12 pixels.
  const double height = font.height == 0 ? 12.0 : font.height * unitY;
  if (text_ == nullptr) text_ = std::make_unique<CMetafileText>();
  const bool ready = text_->SetFont(font, height);
  // Without a usable font the advances start at 0, but the given spacing still counts, so the
  // position moves and the opaque rectangle is painted as usual.
  std::vector<double> advances = ready ? text_->Advances(text) : std::vector<double>(text.size(), 0.0);
  for (size_t i = 0; i < advances.size() && i < spacing.size(); ++i) advances[i] = spacing[i] * unitX;
  double runWidth = 0;
  for (double a : advances) runWidth += a;
  if (updatePosition) {
    const double logicalWidth = unitX > 0 ? runWidth / unitX : 0;
    // The whole field is compared because centre, 6, contains the bit of right, 2. Right-aligned
    // text ends at the position, so the next run belongs before it.
    state_.position[0] += (state_.textAlign & kAlignCentre) == kAlignRight ? -logicalWidth : logicalWidth;
  }

  UseClip();
  if (rectangle && (options & kTextOpaque)) {
    CanvasFill fill;
    MetaColour(state_.background, fill.colour);
    const MetaRect r = RectangleToPicture(*rectangle, false);
    canvas_.FillPolygons({{{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}}}, true, fill);
  }
  if (!ready || text.empty()) return;
  // The baseline runs along u; v points down across it.
  const double angle = font.escapement / 10.0 * std::numbers::pi / 180.0;
  // The escapement is in tenths of a degree: 900 gives u = (0, -1), text running up the picture,
  // and v = (1, 0).
  const CanvasPoint u = {std::cos(angle), -std::sin(angle)}, v = {std::sin(angle), std::cos(angle)};
  const CanvasPoint reference = t.Apply(x, y);
  const int horizontal = state_.textAlign & kAlignCentre, vertical = state_.textAlign & kAlignBaseline;
  const double along = horizontal == kAlignCentre ? -runWidth / 2 : horizontal == kAlignRight ? -runWidth : 0;
  // Moves from the reference point to the baseline: down by the ascent when the point is the top
  // of the text, up by the descent when it is the bottom.
  const double across = vertical == kAlignBaseline ? 0 : vertical == kAlignBottom ? -text_->Descent() : text_->Ascent();
  const CanvasPoint origin = {reference[0] + u[0] * along + v[0] * across, reference[1] + u[1] * along + v[1] * across};
  if (state_.opaqueBackground) {
    CanvasFill fill;
    MetaColour(state_.background, fill.colour);
    const double up = text_->Ascent(), down = text_->Descent();
    auto at = [&](double a, double c) {
      return CanvasPoint{origin[0] + u[0] * a + v[0] * c, origin[1] + u[1] * a + v[1] * c};
    };
    canvas_.FillPolygons({{at(0, -up), at(runWidth, -up), at(runWidth, down), at(0, down)}}, true, fill);
  }
  // A clipping rectangle narrows the clipping area for this run only.
  const std::shared_ptr<const CPixelRegion> clip = state_.clip;
  if (rectangle && (options & kTextClipped)) {
    CombineClip(RectangleRegion({RectangleToPicture(*rectangle, false)}), kClipAnd);
    UseClip();
  }
  uint8_t colour[3];
  MetaColour(state_.textColour, colour);
  text_->Draw(
      text, advances, origin, angle, [&](const PixelRect& box) { return canvas_.DrawableBounds(box); },
      [&](const GlyphCoverage& glyph) { canvas_.BlendCoverage(glyph, colour); },
      [this] { return stop_.Continue(); });
  state_.clip = clip;
  UseClip();
}

// The object starts as a slot-only one, so a bitmap that cannot be read still takes its place in
// the table.
MetaObject MakePatternBrush(std::vector<uint8_t> dib, bool monochrome) {
  MetaObject object = SlotOnlyObject();
  // The bit count lies at bytes 14 and 15, hence the size of 16. A pattern that is not 1-bit keeps
  // its own colours, whatever the caller asked for.
  monochrome = monochrome && dib.size() >= 16 && ReadLe16(dib.data() + 14) == 1;
  if (monochrome) MakeMonochromeTable(&dib);
  auto pattern = std::make_shared<CPicture>();
  if (!LoadMetafileDib(dib.data(), dib.size(), pattern.get())) return object;
  object.kind = MetaObject::kBrush;
  object.brush.style = monochrome ? kPatternBrushStyle : kDibPatternBrushStyle;
  object.brush.pattern = std::move(pattern);
  object.brush.monochrome = monochrome;
  return object;
}

// Joins header and rows into one packed bitmap. Palette indices are resolved with the colours
// given now, so selecting another palette later does not change the brush.
MetaObject MakePatternBrush(std::span<const uint8_t> header, std::span<const uint8_t> rows, uint32_t usage,
                           bool monochrome, std::span<const uint32_t> palette) {
  std::vector<uint8_t> dib;
  if (usage == kDibPaletteIndices) {
    dib = PackWithPaletteColours(header, rows, palette);
  } else if (usage == kDibRgbColours || monochrome) {  // a monochrome pattern's own colours are set aside
    dib.assign(header.begin(), header.end());
    dib.insert(dib.end(), rows.begin(), rows.end());
  } else {
    return SlotOnlyObject();
  }
  return MakePatternBrush(std::move(dib), monochrome);
}

// Stands in for an object that cannot be made. It occupies a slot so that the objects created
// after it get the indices the file uses, and selecting it changes nothing.
MetaObject SlotOnlyObject() {
  MetaObject object;
  object.kind = MetaObject::kOther;
  return object;
}

// Reads 4 * count bytes, so the caller must have checked that they are there. The fourth byte of
// an entry is skipped: the bytes 0x10, 0x20, 0x30, 0 become 0x302010, the order that MetaColour
// takes.
MetaObject PaletteObject(const uint8_t* entries, size_t count) {
  auto colours = std::make_shared<std::vector<uint32_t>>();
  for (size_t i = 0; i < count; ++i, entries += 4)
    colours->push_back(uint32_t{entries[0]} | uint32_t{entries[1]} << 8 | uint32_t{entries[2]} << 16);
  MetaObject object;
  object.kind = MetaObject::kPalette;
  object.palette = std::move(colours);
  return object;
}
