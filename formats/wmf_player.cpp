#include "formats/wmf_player.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/metafile_dib.h"
#include "formats/metafile_player.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr size_t kWmfHeaderSize = 18;

// The parameter words of one record, read as zeros past the record's end.
class CRecordWords {
 public:
  CRecordWords(const uint8_t* params, size_t words) : params_(params), words_(words) {}
  size_t Count() const { return words_; }
  int Word(size_t i) const { return i < words_ ? static_cast<int16_t>(ReadLe16(params_ + 2 * i)) : 0; }
  uint32_t Unsigned(size_t i) const { return i < words_ ? ReadLe16(params_ + 2 * i) : 0; }
  uint32_t Dword(size_t i) const { return Unsigned(i) | (Unsigned(i + 1) << 16); }
  const uint8_t* At(size_t i) const { return params_ + 2 * i; }
  size_t BytesFrom(size_t i) const { return i < words_ ? 2 * (words_ - i) : 0; }
  // `count` points of two words each from word i; fewer when the record ends first.
  std::vector<CanvasPoint> Points(size_t i, size_t count) const {
    count = std::min(count, i < words_ ? (words_ - i) / 2 : 0);
    std::vector<CanvasPoint> points(count);
    for (size_t p = 0; p < count; ++p)
      points[p] = {static_cast<double>(Word(i + 2 * p)), static_cast<double>(Word(i + 2 * p + 1))};
    return points;
  }

 private:
  const uint8_t* params_;
  size_t words_;
};

// Draws a packed bitmap that starts at word `dib` into the destination rectangle under the raster
// operation of words 0 and 1.
void PlayBitmap(CMetafilePlayer* player, const CRecordWords& w, size_t dib, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, double x, double y, double width, double height) {
  CPicture bitmap;
  if (!LoadMetafileDib(w.At(dib), w.BytesFrom(dib), &bitmap)) return;
  // Source rows count from the bitmap's bottom.
  const int top = bitmap.GetHeight() - sourceY - sourceHeight;
  player->DrawBitmap(bitmap, sourceX, top, sourceWidth, sourceHeight, x, y, width, height, w.Dword(0));
}

// A pattern brush of the packed bitmap from word 2: with the pattern style (word 0) a monochrome one, whose
// colour table holds colours, else a bitmap whose colour table holds colours or indices into the selected
// palette (usage word 1).
MetaObject PatternBrushObject(const CRecordWords& w, std::span<const uint32_t> palette) {
  const std::span<const uint8_t> dib(w.At(2), w.BytesFrom(2));
  const bool monochrome = w.Unsigned(0) == static_cast<uint32_t>(kPatternBrushStyle);
  const uint32_t usage = monochrome ? kDibRgbColours : w.Unsigned(1);
  const size_t header = usage == kDibPaletteIndices ? PaletteIndexHeaderSize(dib) : dib.size();
  return MakePatternBrush(dib.first(header), dib.subspan(header), usage, monochrome, palette);
}

// `count` bytes of 8-bit text from word i, taken as Latin-1.
std::u32string ByteText(const CRecordWords& w, size_t i, size_t count) {
  std::u32string text;
  const uint8_t* bytes = w.At(i);
  for (size_t k = 0; k < count && k < w.BytesFrom(i); ++k) text.push_back(bytes[k]);
  return text;
}

// A font record: height, width, escapement, orientation and weight words, then the italic byte and, from
// byte 18, the face name.
MetaObject FontObject(const CRecordWords& w) {
  MetaObject font;
  font.kind = MetaObject::kFont;
  font.font.height = w.Word(0);
  font.font.escapement = w.Word(2);
  font.font.weight = w.Word(4);
  font.font.italic = w.BytesFrom(5) > 0 && w.At(5)[0] != 0;
  const std::u32string face = ByteText(w, 9, 32);
  for (char32_t c : face) {
    if (c == 0) break;
    if (c < 0x80) {
      font.font.face += static_cast<char>(c);
    } else {
      font.font.face += static_cast<char>(0xC0 | (c >> 6));
      font.font.face += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return font;
}

// A region record: after a 22-byte header with the scan count at word 5 come the scans, each a count of
// coordinates, a top and a bottom, that many coordinates in left-right pairs, and the count again. The
// rectangles (their corners in any order) are joined here, once.
MetaObject RegionObject(const CRecordWords& w) {
  std::vector<PixelRect> rectangles;
  size_t at = 11;
  for (uint32_t scan = 0, scans = w.Unsigned(5); scan < scans && at + 3 <= w.Count(); ++scan) {
    const size_t count = w.Unsigned(at);
    const int top = w.Word(at + 1), bottom = w.Word(at + 2);
    for (size_t k = 0; k + 1 < count && at + 4 + k < w.Count(); k += 2) {
      const int left = w.Word(at + 3 + k), right = w.Word(at + 4 + k);
      rectangles.push_back(
          {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    }
    at += 4 + count;
  }
  MetaObject region;
  region.kind = MetaObject::kRegion;
  if (!rectangles.empty())
    region.region = std::make_shared<const CPixelRegion>(CPixelRegion::FromRectangles(rectangles));
  return region;
}

// The rectangle of the clip records: bottom, right, top, left.
MetaRect ClipRect(const CRecordWords& w) {
  return {static_cast<double>(w.Word(3)), static_cast<double>(w.Word(2)), static_cast<double>(w.Word(1)),
          static_cast<double>(w.Word(0))};
}

// ExtTextOut: y, x, count, options, the rectangle when the options name one, the text padded to a word,
// then an advance for each character when the record holds them.
void PlayExtTextOut(CMetafilePlayer* player, const CRecordWords& w) {
  const size_t count = w.Unsigned(2);
  const int options = static_cast<int>(w.Unsigned(3));
  std::optional<MetaRect> rectangle;
  size_t at = 4;
  if (options & (kTextOpaque | kTextClipped)) {
    rectangle = MetaRect{static_cast<double>(w.Word(4)), static_cast<double>(w.Word(5)),
                         static_cast<double>(w.Word(6)), static_cast<double>(w.Word(7))};
    at = 8;
  }
  const std::u32string text = ByteText(w, at, count);
  std::vector<double> spacing;
  const size_t dx = at + (count + 1) / 2;
  for (size_t i = 0; i < text.size() && dx + i < w.Count(); ++i) spacing.push_back(w.Word(dx + i));
  player->Text(w.Word(1), w.Word(0), text, spacing, options, rectangle);
}

void PlayRecord(CMetafilePlayer* player, int function, const CRecordWords& w, WmfPlayback* result) {
  MetaState& state = player->State();
  switch (function) {
    case 0x020B: state.windowOrg[0] = w.Word(1), state.windowOrg[1] = w.Word(0); break;
    case 0x020C:
      state.windowExt[0] = w.Word(1), state.windowExt[1] = w.Word(0);
      state.windowExtSet = true;
      if (!result->window && !IsFixedMapMode(state.mapMode))
        result->window =
            std::array<double, 4>{state.windowOrg[0], state.windowOrg[1], state.windowExt[0], state.windowExt[1]};
      break;
    case 0x020D: state.viewportOrg[0] = w.Word(1), state.viewportOrg[1] = w.Word(0); break;
    case 0x020E: state.viewportExt[0] = w.Word(1), state.viewportExt[1] = w.Word(0); break;
    case 0x0103:
      state.mapMode = w.Word(0);
      result->fixedMapMode = result->fixedMapMode || IsFixedMapMode(state.mapMode);
      break;
    case 0x0106: state.winding = w.Word(0) == 2; break;
    case 0x0201: state.background = w.Dword(0); break;
    case 0x0102: state.opaqueBackground = w.Word(0) == 2; break;
    case 0x02FA: {
      MetaObject pen;
      pen.kind = MetaObject::kPen;
      pen.pen = {static_cast<int>(w.Unsigned(0) & 0x0F), static_cast<double>(w.Word(1)), w.Dword(3)};
      player->AddObject(pen);
      break;
    }
    case 0x02FC: {
      MetaObject brush;
      brush.kind = MetaObject::kBrush;
      brush.brush = {static_cast<int>(w.Unsigned(0)), w.Dword(1), w.Word(3), nullptr};
      player->AddObject(brush);
      break;
    }
    case 0x02FB: player->AddObject(FontObject(w)); break;
    case 0x06FF: player->AddObject(RegionObject(w)); break;
    case 0x0209: state.textColour = w.Dword(0); break;
    case 0x012E: state.textAlign = static_cast<int>(w.Unsigned(0)); break;
    case 0x0521: {  // TextOut: count, the text padded to a word, y, x
      const size_t count = w.Unsigned(0), after = 1 + (count + 1) / 2;
      player->Text(w.Word(after + 1), w.Word(after), ByteText(w, 1, count), {}, 0, std::nullopt);
      break;
    }
    case 0x0A32: PlayExtTextOut(player, w); break;
    case 0x0416: player->IntersectClip(ClipRect(w)); break;
    case 0x0415: player->ExcludeClip(ClipRect(w)); break;
    case 0x012C: player->SelectClipObject(w.Unsigned(0)); break;
    case 0x0220: player->OffsetClip(w.Word(1), w.Word(0)); break;
    case 0x0142: player->AddObject(PatternBrushObject(w, player->PaletteColours())); break;
    case 0x00F7:  // start, count, entries of red, green, blue and flags
      player->AddObject(PaletteObject(w.At(2), std::min<size_t>(w.Unsigned(1), w.BytesFrom(2) / 4)));
      break;
    case 0x0234: player->SelectPalette(w.Unsigned(0)); break;
    case 0x01F9: {  // bitmap pattern brushes take a slot too
      MetaObject other;
      other.kind = MetaObject::kOther;
      player->AddObject(other);
      break;
    }
    case 0x012D: player->SelectObject(w.Unsigned(0)); break;
    case 0x01F0: player->DeleteObject(w.Unsigned(0)); break;
    case 0x001E: player->SaveState(); break;
    case 0x0127: player->RestoreState(w.Word(0)); break;
    case 0x0214: player->MoveTo(w.Word(1), w.Word(0)); break;
    case 0x0213: player->LineTo(w.Word(1), w.Word(0)); break;
    case 0x041B: player->Rectangle(w.Word(3), w.Word(2), w.Word(1), w.Word(0)); break;
    case 0x0418: player->Ellipse(w.Word(3), w.Word(2), w.Word(1), w.Word(0)); break;
    case 0x061C: player->RoundRect(w.Word(5), w.Word(4), w.Word(3), w.Word(2), w.Word(1), w.Word(0)); break;
    case 0x0817:
    case 0x0830:
    case 0x081A:
      player->Arc(function == 0x0817   ? 0
                  : function == 0x0830 ? 1
                                       : 2,
                  w.Word(7), w.Word(6), w.Word(5), w.Word(4), w.Word(3), w.Word(2), w.Word(1), w.Word(0));
      break;
    case 0x0324: player->Polygons({w.Points(1, w.Unsigned(0))}); break;
    case 0x0325: player->Polyline(w.Points(1, w.Unsigned(0))); break;
    case 0x0538: {
      const size_t count = w.Unsigned(0);
      std::vector<std::vector<CanvasPoint>> polygons;
      size_t next = 1 + count;
      for (size_t i = 0; i < count && next < w.Count(); ++i) {
        const size_t points = w.Unsigned(1 + i);
        polygons.push_back(w.Points(next, points));
        next += 2 * points;
      }
      player->Polygons(polygons);
      break;
    }
    case 0x041F: player->SetPixel(w.Word(3), w.Word(2), w.Dword(0)); break;
    case 0x0F43:  // StretchDIB
      PlayBitmap(player, w, 11, w.Word(6), w.Word(5), w.Word(4), w.Word(3), w.Word(10), w.Word(9), w.Word(8),
                 w.Word(7));
      break;
    case 0x0B41:  // DIBStretchBlt; without a bitmap the record is 11 words long and paints the rectangle
      if (w.Count() == 11)
        player->PaintRectangle(w.Word(10), w.Word(9), w.Word(8), w.Word(7), w.Dword(0));
      else
        PlayBitmap(player, w, 10, w.Word(5), w.Word(4), w.Word(3), w.Word(2), w.Word(9), w.Word(8), w.Word(7),
                   w.Word(6));
      break;
    case 0x0940:  // DIBBitBlt; without a bitmap the record is 9 words long
      if (w.Count() == 9)
        player->PaintRectangle(w.Word(8), w.Word(7), w.Word(6), w.Word(5), w.Dword(0));
      else
        PlayBitmap(player, w, 8, w.Word(3), w.Word(2), w.Word(5), w.Word(4), w.Word(7), w.Word(6), w.Word(5),
                   w.Word(4));
      break;
    case 0x061D: player->PaintRectangle(w.Word(5), w.Word(4), w.Word(3), w.Word(2), w.Dword(0)); break;  // PatBlt
    default: break;
  }
}

}  // namespace

bool CheckWmfHeader(const uint8_t* data, size_t size) {
  if (size < kWmfHeaderSize) return false;
  const uint32_t type = ReadLe16(data), headerWords = ReadLe16(data + 2), version = ReadLe16(data + 4);
  return (type == 1 || type == 2) && version == 0x300 && headerWords * 2 >= kWmfHeaderSize && headerWords * 2 <= size;
}

bool PlayWmfRecords(const uint8_t* data, size_t size, CMetafilePlayer* player, ProgressOps* progress,
                    WmfPlayback* result) {
  if (!CheckWmfHeader(data, size)) return false;
  size_t position = static_cast<size_t>(ReadLe16(data + 2)) * 2;
  *result = WmfPlayback();
  if (player) {
    WmfPlayback count;
    if (!PlayWmfRecords(data, size, nullptr, nullptr, &count)) return false;
    ReportRange(progress, 0, count.records);
  }
  if (player) player->SetProgress(progress);
  int counter = 0;
  while (position + 6 <= size) {
    const uint64_t recordBytes = static_cast<uint64_t>(ReadLe32(data + position)) * 2;
    const int function = ReadLe16(data + position + 4);
    if (recordBytes < 6 || recordBytes > size - position) return false;
    if (function == 0) break;
    if (player) {
      if (!player->NextRecord(counter)) return false;
      PlayRecord(player, function, CRecordWords(data + position + 6, static_cast<size_t>((recordBytes - 6) / 2)),
                 result);
      if (player->Failed()) return false;
    }
    ++counter;
    position += static_cast<size_t>(recordBytes);
  }
  result->records = counter;
  return true;
}
