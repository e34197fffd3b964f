// Playback state shared by the WMF and EMF record players: the object table of pens, brushes, fonts and
// regions, the drawing state that SaveDC and RestoreDC keep (clipping area included), the mapping from
// logical coordinates to the picture, and drawing, bitmaps under raster operations and text in logical
// coordinates through the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/metafile_canvas.h"
#include "formats/metafile_text.h"
#include "formats/pixel_region.h"
#include "formats/playback_stop.h"
#include "picture/picture.h"

struct MetaPen {
  int style = 0;        // 5 draws nothing
  double width = 0;     // logical units; 0 is one pixel
  uint32_t colour = 0;  // 0x00BBGGRR
};

struct MetaBrush {
  int style = 0;  // 0 solid, 1 none, 2 hatched, 3 and 5 pattern; other styles draw nothing
  uint32_t colour = 0xFFFFFF;
  int hatch = 0;
  std::shared_ptr<const CPicture> pattern;  // of the pattern styles
  // A monochrome pattern, kept black and white: its black pixels paint in the text colour and its white ones
  // in the background colour of the moment it paints.
  bool monochrome = false;
};

// The colours of a logical palette (0x00BBGGRR).
using MetaPalette = std::shared_ptr<const std::vector<uint32_t>>;

// A rectangle: left, top, right, bottom.
using MetaRect = std::array<double, 4>;

// An affine map: x' = a x + c y + e, y' = b x + d y + f.
struct MetaTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  CanvasPoint Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // this after `first`
  MetaTransform After(const MetaTransform& first) const;
  bool operator==(const MetaTransform&) const = default;
};

// A region object's picture pixels and the mapping they were made under.
struct MetaRegionPixels {
  MetaTransform mapping;
  CPixelRegion pixels;
};

struct MetaObject {
  enum Kind { kFree, kPen, kBrush, kFont, kRegion, kPalette, kOther };
  Kind kind = kFree;
  MetaPen pen;
  MetaBrush brush;
  MetaFont font;
  // A region's rectangles joined once, when the object is made, in logical units; null when it has none.
  std::shared_ptr<const CPixelRegion> region;
  // Its pixels under the mapping of its last select, which the next select under that mapping copies.
  std::shared_ptr<const MetaRegionPixels> regionPixels;
  MetaPalette palette;
};

// The raster operation that copies the source.
inline constexpr uint32_t kSourceCopyCode = 0x00CC0020;
// Pattern brushes of packed bitmaps, whose colour tables hold colours or 16-bit indices into the selected
// logical palette; the brush style that a monochrome pattern bitmap makes.
inline constexpr int kDibPatternBrushStyle = 5;
inline constexpr uint32_t kDibRgbColours = 0, kDibPaletteIndices = 1;
inline constexpr int kPatternBrushStyle = 3;

// Mapping modes: logical units are pixels (text), tenths and hundredths of a millimetre, hundredths and
// thousandths of an inch, twentieths of a point, with y growing upwards in those five fixed ones; or the
// window's extent mapped onto the viewport's, kept square (isotropic) or not.
enum MetaMapMode {
  kMapText = 1,
  kMapLoMetric = 2,
  kMapHiMetric = 3,
  kMapLoEnglish = 4,
  kMapHiEnglish = 5,
  kMapTwips = 6,
  kMapIsotropic = 7,
  kMapAnisotropic = 8
};
inline bool IsFixedMapMode(int mode) { return mode >= kMapLoMetric && mode <= kMapTwips; }

// How a new area combines with the clipping area: the region modes of the record formats.
enum MetaClipMode { kClipAnd = 1, kClipOr = 2, kClipXor = 3, kClipDiff = 4, kClipCopy = 5 };

// ExtTextOut options: the rectangle is filled with the background colour, or clips the text.
constexpr int kTextOpaque = 2, kTextClipped = 4;

struct MetaState {
  MetaPen pen;
  MetaBrush brush;
  bool winding = false;
  int mapMode = kMapText;
  double windowOrg[2] = {0, 0}, windowExt[2] = {1, 1}, viewportOrg[2] = {0, 0}, viewportExt[2] = {1, 1};
  bool windowExtSet = false;
  MetaTransform world;
  bool opaqueBackground = true;
  uint32_t background = 0xFFFFFF;
  CanvasPoint position = {0, 0};
  MetaFont font;
  uint32_t textColour = 0;
  int textAlign = 0;
  // The picture pixels drawing reaches; null: everywhere. Shared with saved states.
  std::shared_ptr<const CPixelRegion> clip;
  MetaPalette palette;  // the selected logical palette; null: the default palette
};

class CMetafilePlayer {
 public:
  // Draws onto the picture; with a null picture nothing is drawn and the bounds of all coordinates met are
  // gathered instead (MeasuredBounds).
  explicit CMetafilePlayer(CPicture* picture);
  // The canvas holds on to the player's stop.
  CMetafilePlayer(const CMetafilePlayer&) = delete;
  CMetafilePlayer& operator=(const CMetafilePlayer&) = delete;

  MetaState& State() { return state_; }
  // Page mapping: logical (after the world transform) to device units, then device units to the picture.
  void SetDeviceToPicture(const MetaTransform& transform) { deviceToPicture_ = transform; }
  // Device pixels per inch, used by the metric mapping modes.
  void SetDeviceResolution(double x, double y) { dpiX_ = x, dpiY_ = y; }
  // WMF files map their window straight onto the picture once they set one.
  void SetWindowIsFrame(int pictureWidth, int pictureHeight);
  // Plain WMF files take the fixed mapping modes as the display does: logical units to device pixels at its
  // resolution, y upwards, which the device mapping then places on the picture; with a null picture, what they
  // draw under those modes is measured in those device pixels.
  void SetFixedModesToDevice() { fixedModesToDevice_ = true; }
  // The progress table whose Step is asked before each record and, at that record's position, from inside
  // records that paint much; null: playback always goes on.
  void SetProgress(ProgressOps* progress) { stop_ = CPlaybackStop(progress); }
  // Steps to the record at `position`; false when playback is to stop.
  bool NextRecord(int position) { return stop_.NextRecord(position); }
  CanvasPoint ToPicture(double x, double y);

  // Objects: WMF takes the lowest free slot, EMF names its slot.
  void AddObject(const MetaObject& object);
  void SetObject(uint32_t index, const MetaObject& object);
  void SelectObject(uint32_t index);
  void SelectStockObject(uint32_t stock);
  // Selects the palette object of that slot; a stock object (EMF's top bit) selects the default palette.
  void SelectPalette(uint32_t index);
  // The colours of the selected logical palette, or of the default palette.
  std::span<const uint32_t> PaletteColours() const;
  void DeleteObject(uint32_t index);
  void SaveState();
  void RestoreState(int relative);

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Polyline(const std::vector<CanvasPoint>& points);
  // Closed figures are filled with the brush and outlined with the pen.
  void Polygons(const std::vector<std::vector<CanvasPoint>>& polygons);
  void Rectangle(double left, double top, double right, double bottom);
  void RoundRect(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight);
  void Ellipse(double left, double top, double right, double bottom);
  // kind 0 arc (outline only), 1 chord, 2 pie; counter-clockwise from the start radial to the end radial.
  void Arc(int kind, double left, double top, double right, double bottom, double xStart, double yStart, double xEnd,
           double yEnd);
  void SetPixel(double x, double y, uint32_t colour);
  // Bitmap records carry a raster operation (a ternary operation's code, whose bits 16 to 23 index it); the
  // brush is its pattern.
  void DrawBitmap(const CPicture& bitmap, int sourceX, int sourceY, int sourceWidth, int sourceHeight, double left,
                  double top, double width, double height, uint32_t rop = kSourceCopyCode);
  // A raster operation without a source bitmap over a rectangle: the brush, the rectangle's pixels or both.
  void PaintRectangle(double left, double top, double width, double height, uint32_t rop);
  // A text run at (x, y) under the text alignment, in the selected font and the text colour; `spacing` holds
  // each character's advance in logical units when the record gives them. The rectangle (logical units) is
  // filled first with kTextOpaque and clips the text with kTextClipped.
  void Text(double x, double y, const std::u32string& text, const std::vector<double>& spacing, int options,
            const std::optional<MetaRect>& rectangle);

  // Clipping, kept in the state: rectangles and regions in logical units, or in device units for the regions
  // of enhanced metafiles; an empty region with kClipCopy removes clipping.
  void IntersectClip(const MetaRect& rectangle);
  void ExcludeClip(const MetaRect& rectangle);
  void SelectClipRegion(const std::vector<MetaRect>& region, int mode, bool deviceUnits);
  // Selects the region object of that slot as the clipping area: its region mapped to the picture, or the
  // pixels it was last mapped to under the same mapping, at the cost of its spans.
  void SelectClipObject(uint32_t index);
  void OffsetClip(double dx, double dy);
  // The path closed by EndPath becomes the area combined with the clipping area.
  void SelectClipPath(int mode);

  // Paths: between BeginPath and EndPath the line records gather figures instead of drawing.
  void BeginPath();
  void EndPath() { inPath_ = false; }
  void CloseFigure();
  void DrawPath(bool fill, bool stroke);
  bool InPath() const { return inPath_; }
  // Adds a cubic Bézier from the current position through three points, as a polyline.
  std::vector<CanvasPoint> FlattenBezier(CanvasPoint start, const std::vector<CanvasPoint>& controls);

  // The bounds of every logical coordinate met, with a null picture; none when nothing was drawn.
  std::optional<std::array<double, 4>> MeasuredBounds() const;
  // Whether playback must end: a clipping area grew beyond what drawing can need, or a step asked to stop.
  bool Failed() const { return failed_ || stop_.Stopped(); }

 private:
  MetaTransform LogicalToPicture() const;
  // Page space (logical after the world transform) to device units by the mapping mode, window and viewport.
  MetaTransform PageToDevice() const;
  void Fill(const std::vector<std::vector<CanvasPoint>>& logical);
  void Stroke(const std::vector<CanvasPoint>& logical, bool closed);
  void Measure(const std::vector<CanvasPoint>& logical);
  double PenWidth() const;
  // How the selected brush paints; false for a brush that paints nothing.
  bool BrushFill(CanvasFill* fill);
  // The monochrome pattern in the text and background colours of the state.
  const CPicture* TintedPattern(const std::shared_ptr<const CPicture>& pattern);
  // The canvas draws within the state's clipping area.
  void UseClip() { canvas_.SetClip(state_.clip.get()); }
  // The pixels whose centres lie inside the rectangles (picture pixels), those beyond the page too, within the
  // regions' reach.
  CPixelRegion RectangleRegion(const std::vector<MetaRect>& rectangles) const;
  MetaRect RectangleToPicture(const MetaRect& logical, bool deviceUnits) const;
  // The pixels (picture pixels, beyond the page too) of a region in logical units.
  CPixelRegion LogicalRegionToPicture(const CPixelRegion& logical) const;
  void CombineClip(const CPixelRegion& area, int mode);

  CPicture* picture_;
  CPlaybackStop stop_{nullptr};
  CMetafileCanvas canvas_;
  MetaState state_;
  std::vector<MetaState> saved_;
  std::vector<MetaObject> objects_;
  MetaTransform deviceToPicture_;
  double dpiX_ = 96, dpiY_ = 96;
  bool windowIsFrame_ = false;
  bool fixedModesToDevice_ = false;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool inPath_ = false;
  std::vector<std::vector<CanvasPoint>> path_;
  bool measured_ = false;
  double bounds_[4] = {0, 0, 0, 0};
  std::unique_ptr<CMetafileText> text_;
  // The selected monochrome pattern in the colours it last painted with, and what it was made from.
  CPicture tintedPattern_;
  std::shared_ptr<const CPicture> tintedFrom_;
  uint32_t tintedColours_[2] = {0, 0};
  // The bytes held by the clipping areas still alive (the state's and the saved states'), bounded so that a
  // file alternating clip records and SaveDC cannot pile up areas without end, and the memory of the last
  // area let go, which the next one reuses rather than asking the system for it again.
  struct ClipStore {
    size_t liveBytes = 0;
    CPixelRegion spare;
  };
  std::shared_ptr<ClipStore> clipStore_ = std::make_shared<ClipStore>();
  CPixelRegion pathArea_;  // the inside of the last path clipped to, its memory kept for the next
  bool failed_ = false;
};

// A brush object whose pattern is the packed bitmap (colour table of colours); a 1-bit bitmap of a monochrome
// pattern brush (`monochrome`) paints in the text and background colours. A bitmap that does not read gives
// a slot that paints nothing.
MetaObject MakePatternBrush(std::vector<uint8_t> dib, bool monochrome);
// The same from a bitmap header and rows given apart, whose colour table holds colours or, with
// kDibPaletteIndices, indices into the palette; other usages give a slot that paints nothing.
MetaObject MakePatternBrush(std::span<const uint8_t> header, std::span<const uint8_t> rows, uint32_t usage,
                           bool monochrome, std::span<const uint32_t> palette);
// An object that holds a slot and paints nothing.
MetaObject SlotOnlyObject();
// A palette object of `count` entries of red, green, blue and flag bytes.
MetaObject PaletteObject(const uint8_t* entries, size_t count);

// Makes the picture a white one of the given size, the page that metafiles are played onto.
bool CreateWhitePicture(CPicture* picture, int width, int height);

// COLORREF (0x00BBGGRR) as picture bytes blue, green, red.
void MetaColour(uint32_t colourRef, uint8_t* bgr);
