/*
 * Turns a font request into a sized FreeType face and places characters along a turned baseline.
 * SetFont comes first: it goes from request to font file through matches_, from file to open face
 * through faces_, and leaves the result in face_, which Advances and Draw read. After a failed
 * SetFont face_ is null, so Advances gives zeros and Draw does nothing. Both hand the face and a
 * matrix to the shared glyph cache before using it.
 */
#include "formats/metafile_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

struct CMetafileText::Library {
  FT_Library freetype = nullptr;
  Library() {
    if (FT_Init_FreeType(&freetype) != 0) freetype = nullptr;
  }
  ~Library() {
    if (freetype != nullptr) FT_Done_FreeType(freetype);
  }
};

namespace {

// The file and face index fontconfig matches to a face name, weight and slant; empty when none.
std::pair<std::string, int> MatchFace(const MetaFont& font) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  const std::string family = font.face.empty() ? "sans-serif" : font.face;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A weight of 0 or less counts as 400. Fontconfig has its own weight scale, so the value is
  // converted: 400 becomes 80 there.
  const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 1, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::pair<std::string, int> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The path belongs to the match, so it is copied before the match is destroyed.
    found = {reinterpret_cast<const char*>(file), index};
  }
  if (match != nullptr) FcPatternDestroy(match);
  return found;
}

}  // namespace

CMetafileText::CMetafileText()
    : library_(std::make_unique<Library>()), glyphs_(std::make_unique<CGlyphCache>(library_->freetype)) {}

CMetafileText::~CMetafileText() {
  // The order matters: the cache goes before the faces it was given, and the faces before
  // library_, which is destroyed after this body. FT_Done_FreeType frees open faces itself, so a
  // later FT_Done_Face would get a dangling handle.
  glyphs_.reset();
  for (auto& [key, face] : faces_) FT_Done_Face(face);
}

bool CMetafileText::SetFont(const MetaFont& font, double pixelHeight) {
  face_ = nullptr;
  if (library_->freetype == nullptr) return false;
  auto match = matches_.find({font.face, font.weight, font.italic});
  // An empty result is kept too, so a request without a match is not searched for again.
  if (match == matches_.end())
    match = matches_.emplace(std::tuple{font.face, font.weight, font.italic}, MatchFace(font)).first;
  const std::pair<std::string, int>& key = match->second;
  if (key.first.empty()) return false;
  auto known = faces_.find(key);
  if (known == faces_.end()) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_->freetype, key.first.c_str(), key.second, &face) != 0) return false;
    known = faces_.emplace(key, face).first;
  }
  FT_Face face = known->second;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  // A cell height holds ascent and descent; an em height is the size itself.
  const double cell = static_cast<double>(face->ascender - face->descender);
  double em = std::fabs(pixelHeight);
  // With 1000 units per em, ascender 900 and descender -300, a cell height of 24 gives an em of 24
  // * 1000 / 1200 = 20, an ascent of 18 and a descent of 6.
  if (pixelHeight > 0 && cell > 0) em = pixelHeight * face->units_per_EM / cell;
  em = std::clamp(em, 1.0, 4096.0);
  // The size is in 26.6 fixed point, hence the 64; at 72 dpi a point is one pixel.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72) != 0) return false;
  ascent_ = em * face->ascender / face->units_per_EM;
  descent_ = -em * face->descender / face->units_per_EM;
  face_ = face;
  return true;
}

std::vector<double> CMetafileText::Advances(const std::u32string& text) {
  std::vector<double> advances(text.size(), 0.0);
  if (face_ == nullptr) return advances;
  // The identity matrix in 16.16 fixed point, so that a turn set by an earlier Draw does not carry
  // over.
  glyphs_->Use(face_, {0x10000, 0, 0, 0x10000});
  for (size_t i = 0; i < text.size(); ++i) advances[i] = glyphs_->Advance(text[i]);
  return advances;
}

void CMetafileText::Draw(const std::u32string& text, const std::vector<double>& advances, CanvasPoint origin,
                         double angle, const std::function<PixelRect(const PixelRect&)>& visible,
                         const std::function<void(const GlyphCoverage&)>& sink,
                         const std::function<bool()>& goesOn) {
  if (face_ == nullptr) return;
  const double cosine = std::cos(angle), sine = std::sin(angle);
  // FreeType's y axis points up: a counter-clockwise turn on the picture is one there too.
  glyphs_->Use(face_, {static_cast<long>(cosine * 65536), static_cast<long>(-sine * 65536),
                       static_cast<long>(sine * 65536), static_cast<long>(cosine * 65536)});
  // Pens far outside the picture are not drawn; that also keeps the 26.6 conversion in range.
  std::u32string codes;
  std::vector<CanvasPoint> pens;
  double penX = origin[0], penY = origin[1];
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::fabs(penX) < 1.0e6 && std::fabs(penY) < 1.0e6) {
      codes.push_back(text[i]);
      pens.push_back({penX, penY});
    }
    // A character skipped above still moves the pen, so the later ones keep their places. At a
    // quarter turn (sine 1) an advance of 10 takes 10 from penY, which is up on the picture.
    const double advance = i < advances.size() ? advances[i] : 0.0;
    penX += advance * cosine;
    penY -= advance * sine;
  }
  glyphs_->DrawRun(codes, pens, visible, sink, goesOn);
}
