#include "formats/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "picture/picture.h"

namespace {

constexpr int kNullPen = 5;
constexpr int kSolidBrush = 0, kHatchedBrush = 2;

// Points on the ellipse inscribed in a rectangle from angle `from` to `to` (radians, counter-clockwise as
// seen with y growing downwards).
std::vector<CanvasPoint> EllipsePoints(double left, double top, double right, double bottom, double from, double to) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  const int sides = ClampedCount((rx + ry) * std::fabs(to - from) / 2, 8, 720);
  std::vector<CanvasPoint> points;
  for (int i = 0; i <= sides; ++i) {
    const double angle = from + (to - from) * i / sides;
    points.push_back({cx + rx * std::cos(angle), cy - ry * std::sin(angle)});
  }
  return points;
}

}  // namespace

bool CreateWhitePicture(CPicture* picture, int width, int height) {
  if (!picture->Create(width, height)) return false;
  for (int y = 0; y < height; ++y) std::memset(picture->GetRow(y), 255, static_cast<size_t>(width) * 3);
  return true;
}

void MetaColour(uint32_t colourRef, uint8_t* bgr) {
  bgr[0] = static_cast<uint8_t>(colourRef >> 16);
  bgr[1] = static_cast<uint8_t>(colourRef >> 8);
  bgr[2] = static_cast<uint8_t>(colourRef);
}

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

CMetafilePlayer::CMetafilePlayer(CPicture* picture) : picture_(picture), canvas_(picture) {}

void CMetafilePlayer::SetWindowIsFrame(int pictureWidth, int pictureHeight) {
  windowIsFrame_ = true;
  frameWidth_ = pictureWidth;
  frameHeight_ = pictureHeight;
}

MetaTransform CMetafilePlayer::LogicalToPicture() const {
  const MetaState& s = state_;
  MetaTransform page;
  if (windowIsFrame_) {
    if (!s.windowExtSet) return deviceToPicture_.After(s.world);
    page.a = s.windowExt[0] != 0 ? frameWidth_ / s.windowExt[0] : 0;
    page.d = s.windowExt[1] != 0 ? frameHeight_ / s.windowExt[1] : 0;
    page.e = -s.windowOrg[0] * page.a;
    page.f = -s.windowOrg[1] * page.d;
    return page.After(s.world);
  }
  double sx = 1, sy = 1;
  switch (s.mapMode) {
    case 2: sx = dpiX_ / 254, sy = -dpiY_ / 254; break;
    case 3: sx = dpiX_ / 2540, sy = -dpiY_ / 2540; break;
    case 4: sx = dpiX_ / 100, sy = -dpiY_ / 100; break;
    case 5: sx = dpiX_ / 1000, sy = -dpiY_ / 1000; break;
    case 6: sx = dpiX_ / 1440, sy = -dpiY_ / 1440; break;
    case 7:
    case 8:
      sx = s.windowExt[0] != 0 ? s.viewportExt[0] / s.windowExt[0] : 0;
      sy = s.windowExt[1] != 0 ? s.viewportExt[1] / s.windowExt[1] : 0;
      if (s.mapMode == 7) {
        const double scale = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(scale, sx);
        sy = std::copysign(scale, sy);
      }
      break;
    default: break;
  }
  page.a = sx;
  page.d = sy;
  page.e = s.viewportOrg[0] - s.windowOrg[0] * sx;
  page.f = s.viewportOrg[1] - s.windowOrg[1] * sy;
  return deviceToPicture_.After(page.After(s.world));
}

CanvasPoint CMetafilePlayer::ToPicture(double x, double y) { return LogicalToPicture().Apply(x, y); }

double CMetafilePlayer::PenWidth() const {
  const MetaTransform t = LogicalToPicture();
  return state_.pen.width * std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void CMetafilePlayer::AddObject(const MetaObject& object) {
  auto free =
      std::find_if(objects_.begin(), objects_.end(), [](const MetaObject& o) { return o.kind == MetaObject::kFree; });
  if (free != objects_.end())
    *free = object;
  else
    objects_.push_back(object);
}

void CMetafilePlayer::SetObject(uint32_t index, const MetaObject& object) {
  if (index >= 0x10000) return;  // handle tables are 16-bit
  if (index >= objects_.size()) objects_.resize(index + 1);
  objects_[index] = object;
}

void CMetafilePlayer::SelectObject(uint32_t index) {
  if (index & 0x80000000u) {
    SelectStockObject(index & 0x7FFFFFFFu);
    return;
  }
  if (index >= objects_.size()) return;
  const MetaObject& object = objects_[index];
  if (object.kind == MetaObject::kPen) state_.pen = object.pen;
  if (object.kind == MetaObject::kBrush) state_.brush = object.brush;
}

void CMetafilePlayer::SelectStockObject(uint32_t stock) {
  static const uint32_t kBrushGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (stock <= 4) state_.brush = {kSolidBrush, kBrushGreys[stock], 0};
  if (stock == 5) state_.brush = {1, 0, 0};
  if (stock == 6) state_.pen = {0, 0, 0xFFFFFF};
  if (stock == 7) state_.pen = {0, 0, 0};
  if (stock == 8) state_.pen = {kNullPen, 0, 0};
}

void CMetafilePlayer::DeleteObject(uint32_t index) {
  if (index < objects_.size()) objects_[index] = MetaObject();
}

void CMetafilePlayer::SaveState() {
  if (saved_.size() < 10000) saved_.push_back(state_);
}

void CMetafilePlayer::RestoreState(int relative) {
  // -n restores the state saved n levels up; a positive value names an absolute level.
  if (relative == 0) return;
  size_t level = relative < 0 ? saved_.size() - std::min<size_t>(saved_.size(),
                                                                 static_cast<size_t>(-static_cast<int64_t>(relative)))
                              : static_cast<size_t>(relative) - (relative > 0 ? 1 : 0);
  if (level >= saved_.size()) return;
  state_ = saved_[level];
  saved_.resize(level);
}

void CMetafilePlayer::Measure(const std::vector<CanvasPoint>& logical) {
  for (const CanvasPoint& p : logical) {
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

void CMetafilePlayer::Fill(const std::vector<std::vector<CanvasPoint>>& logical) {
  const MetaBrush& brush = state_.brush;
  if (brush.style != kSolidBrush && brush.style != kHatchedBrush) return;
  const MetaTransform t = LogicalToPicture();
  std::vector<CanvasPolygon> polygons;
  for (const auto& polygon : logical) {
    CanvasPolygon mapped;
    for (const CanvasPoint& p : polygon) mapped.push_back(t.Apply(p[0], p[1]));
    polygons.push_back(std::move(mapped));
  }
  CanvasFill fill;
  MetaColour(brush.colour, fill.colour);
  if (brush.style == kHatchedBrush) {
    fill.hatch = std::clamp(brush.hatch, 0, 5);
    fill.opaque = state_.opaqueBackground;
    MetaColour(state_.background, fill.background);
  }
  canvas_.FillPolygons(polygons, state_.winding, fill);
}

void CMetafilePlayer::Stroke(const std::vector<CanvasPoint>& logical, bool closed) {
  if (state_.pen.style == kNullPen || logical.empty()) return;
  const MetaTransform t = LogicalToPicture();
  CanvasPolygon mapped;
  for (const CanvasPoint& p : logical) mapped.push_back(t.Apply(p[0], p[1]));
  uint8_t colour[3];
  MetaColour(state_.pen.colour, colour);
  canvas_.StrokePolyline(mapped, closed, PenWidth(), colour, state_.pen.style);
}

void CMetafilePlayer::MoveTo(double x, double y) {
  state_.position = {x, y};
  if (inPath_) path_.push_back({{x, y}});
}

void CMetafilePlayer::LineTo(double x, double y) {
  Polyline({state_.position, {x, y}});
  state_.position = {x, y};
}

void CMetafilePlayer::Polyline(const std::vector<CanvasPoint>& points) {
  if (points.empty()) return;
  if (inPath_) {
    if (path_.empty() || path_.back().empty() || path_.back().back() != points.front())
      path_.push_back({points.front()});
    path_.back().insert(path_.back().end(), points.begin() + 1, points.end());
    return;
  }
  if (picture_ == nullptr) return Measure(points);
  Stroke(points, false);
}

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
  const double w = std::min(std::fabs(cornerWidth), std::fabs(right - left)) * (right < left ? -1 : 1);
  const double h = std::min(std::fabs(cornerHeight), std::fabs(bottom - top)) * (bottom < top ? -1 : 1);
  std::vector<CanvasPoint> outline;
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
  outline.pop_back();
  Polygons({outline});
}

void CMetafilePlayer::Arc(int kind, double left, double top, double right, double bottom, double xStart, double yStart,
                          double xEnd, double yEnd) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = std::max(std::fabs(right - left) / 2, 1e-9), ry = std::max(std::fabs(bottom - top) / 2, 1e-9);
  const double from = std::atan2(-(yStart - cy) / ry, (xStart - cx) / rx);
  double to = std::atan2(-(yEnd - cy) / ry, (xEnd - cx) / rx);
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
  canvas_.SetPixel(ToPicture(x, y), bgr);
}

void CMetafilePlayer::DrawBitmap(const CPicture& bitmap, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                 double left, double top, double width, double height) {
  if (picture_ == nullptr) return Measure({{left, top}, {left + width, top + height}});
  canvas_.DrawPicture(bitmap, sourceX, sourceY, sourceWidth, sourceHeight, ToPicture(left, top),
                      ToPicture(left + width, top + height));
}

void CMetafilePlayer::BeginPath() {
  inPath_ = true;
  path_.clear();
}

void CMetafilePlayer::CloseFigure() {
  if (!inPath_ || path_.empty() || path_.back().empty()) return;
  const CanvasPoint start = path_.back().front();
  path_.back().push_back(start);
  state_.position = start;
}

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
