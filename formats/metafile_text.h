// Text for metafile playback: the face that fontconfig picks for a font record's face name, weight and slant,
// sized and turned by FreeType, and rendered glyph by glyph into coverage bitmaps (0 clear to 255 inked).
// Classic face names reach the installed fonts through fontconfig's aliases. Faces, glyphs and their coverage
// are kept for the records that follow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "formats/glyph_cache.h"
#include "formats/metafile_canvas.h"
#include "formats/pixel_region.h"

struct FT_FaceRec_;

// A font record: height in logical units (negative: the em height, positive: the cell height, 0: a default),
// escapement in tenths of a degree counter-clockwise, weight 0..1000 (0: normal), the face name in UTF-8.
struct MetaFont {
  int height = 0;
  int escapement = 0;
  int weight = 0;
  bool italic = false;
  std::string face;
};

class CMetafileText {
 public:
  CMetafileText();
  ~CMetafileText();
  CMetafileText(const CMetafileText&) = delete;
  CMetafileText& operator=(const CMetafileText&) = delete;

  // Takes the font at a height in picture pixels (negative em height, positive cell height); false when no
  // face could be opened, and then nothing is drawn.
  bool SetFont(const MetaFont& font, double pixelHeight);
  // Distances from the baseline to the top and the bottom of the cell, in pixels.
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  // Each character's advance along the baseline, in pixels.
  std::vector<double> Advances(const std::u32string& text);
  // Renders the characters with their pens at `origin` and then `advances` apart along a baseline turned
  // `angle` radians counter-clockwise (as seen on the picture), handing the sink each glyph's coverage over
  // the part of its box (picture pixels) that `visible` leaves of it; a glyph with none left is not rendered.
  // Glyphs end early once `goesOn`, asked before each glyph (and each band of rows of larger ones), answers
  // false.
  void Draw(const std::u32string& text, const std::vector<double>& advances, CanvasPoint origin, double angle,
            const std::function<PixelRect(const PixelRect&)>& visible,
            const std::function<void(const GlyphCoverage&)>& sink, const std::function<bool()>& goesOn);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  // Faces already opened, by file and index, and the file and index matched to each face name, weight and
  // slant asked for.
  std::map<std::pair<std::string, int>, FT_FaceRec_*> faces_;
  std::map<std::tuple<std::string, int, bool>, std::pair<std::string, int>> matches_;
  std::unique_ptr<CGlyphCache> glyphs_;
  FT_FaceRec_* face_ = nullptr;
  double ascent_ = 0;
  double descent_ = 0;
};
