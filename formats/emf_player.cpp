/*
 * Plays the records of an enhanced metafile onto a white picture. RenderEnhMetaFile walks the data
 * twice: once to check that the record sizes fit, then, with the picture made and the
 * device-to-picture transform set, once to play. PlayEnhMetaRecord picks a record's fields by byte
 * offset through CRecordFields and either writes the player's MetaState or calls a method of
 * CMetafilePlayer. Position, mapping and objects carry over from one record to the next, so
 * records must be played in file order. The caller reads the header beforehand with ReadEmfHeader
 * and hands it in.
 */
#include "formats/emf_player.h"

#include <algorithm>
#include <cstring>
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

constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr uint32_t kEmfEndRecord = 14;

// The fields of one record, read as zeros past its end.
class CRecordFields {
 public:
  CRecordFields(const uint8_t* record, size_t size) : record_(record), size_(size) {}
  size_t Size() const { return size_; }
  // A field that does not fit whole reads as 0: in a 20-byte record Int(16) gives the last word
  // and Int(20) gives 0. This lets the record handlers read fixed offsets without testing the size
  // first.
  int32_t Int(size_t offset) const {
    return offset + 4 <= size_ ? static_cast<int32_t>(ReadLe32(record_ + offset)) : 0;
  }
  uint32_t Unsigned(size_t offset) const { return static_cast<uint32_t>(Int(offset)); }
  int Short(size_t offset) const { return offset + 2 <= size_ ? static_cast<int16_t>(ReadLe16(record_ + offset)) : 0; }
  float Float(size_t offset) const {
    const uint32_t bits = Unsigned(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Does no range check, unlike the readers above, so a caller must bound what it reads through
  // the pointer by Size().
  const uint8_t* At(size_t offset) const { return record_ + offset; }
  // `count` points from `offset`, of 32-bit or 16-bit coordinates; fewer when the record ends first.
  std::vector<CanvasPoint> Points(size_t offset, uint64_t count, bool shortPoints) const {
    const size_t step = shortPoints ? 4 : 8;
    if (offset > size_) return {};
    // Limits the allocation as well as the reads: with 60 bytes, offset 28 and 16-bit points, a
    // count of 1000 becomes (60 - 28) / 4 = 8. The test above keeps the unsigned subtraction from
    // wrapping.
    count = std::min<uint64_t>(count, (size_ - offset) / step);
    std::vector<CanvasPoint> points(static_cast<size_t>(count));
    for (size_t p = 0; p < points.size(); ++p) {
      const size_t at = offset + p * step;
      points[p] = shortPoints ? CanvasPoint{static_cast<double>(Short(at)), static_cast<double>(Short(at + 2))}
                              : CanvasPoint{static_cast<double>(Int(at)), static_cast<double>(Int(at + 4))};
    }
    return points;
  }

 private:
  const uint8_t* record_;
  size_t size_;
};

// `count` UTF-16 code units from `offset`, as code points; fewer when the record ends first.
std::u32string Utf16Text(const CRecordFields& r, uint64_t offset, uint64_t count) {
  std::u32string text;
  if (offset > r.Size()) return text;
  count = std::min<uint64_t>(count, (r.Size() - offset) / 2);
  for (uint64_t i = 0; i < count; ++i) {
    // Short is signed, so the cast to uint16_t keeps a unit such as 0xD83D from widening as a
    // negative number.
    char32_t unit = static_cast<uint16_t>(r.Short(static_cast<size_t>(offset + 2 * i)));
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
      const char32_t low = static_cast<uint16_t>(r.Short(static_cast<size_t>(offset + 2 * i + 2)));
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
        // increment skips the low half; a half without its partner is kept as it stands.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    text.push_back(unit);
  }
  return text;
}

// Code points as UTF-8, up to the first NUL.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c == 0) break;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

MetaRect ReadRect(const CRecordFields& r, size_t offset) {
  return {static_cast<double>(r.Int(offset)), static_cast<double>(r.Int(offset + 4)),
          static_cast<double>(r.Int(offset + 8)), static_cast<double>(r.Int(offset + 12))};
}

// ExtTextOutA and ExtTextOutW: the text record at offset 36 of the record.
void PlayTextRecord(CMetafilePlayer* player, const CRecordFields& r, bool wide) {
  // The string offset at 48 and the spacing offset at 72 both count from the start of the whole
  // record, not from the text record at 36.
  const uint32_t count = std::min<uint32_t>(r.Unsigned(44), 0x10000), at = r.Unsigned(48), options = r.Unsigned(52);
  std::u32string text;
  if (wide) {
    text = Utf16Text(r, at, count);
  } else if (at <= r.Size()) {
    for (uint64_t i = 0; i < count && at + i < r.Size(); ++i) text.push_back(r.At(at)[i]);
  }
  std::vector<double> spacing;
  const uint32_t dx = r.Unsigned(72);
  // A zero offset means that there is no spacing array. The list ends early when the record does,
  // so it can be shorter than the text.
  if (dx != 0 && dx <= r.Size())
    for (uint64_t i = 0; i < text.size() && dx + 4 * i + 4 <= r.Size(); ++i)
      spacing.push_back(r.Int(static_cast<size_t>(dx + 4 * i)));
  std::optional<MetaRect> rectangle;
  if (options & (kTextOpaque | kTextClipped)) rectangle = ReadRect(r, 56);
  player->Text(r.Int(36), r.Int(40), text, spacing, static_cast<int>(options), rectangle);
}

// Takes six floats, 24 bytes, so a transform at offset 8 ends at 31 and record 36 finds its mode
// at 32.
MetaTransform ReadTransform(const CRecordFields& r, size_t offset) {
  MetaTransform t;
  t.a = r.Float(offset);
  t.b = r.Float(offset + 4);
  t.c = r.Float(offset + 8);
  t.d = r.Float(offset + 12);
  t.e = r.Float(offset + 16);
  t.f = r.Float(offset + 20);
  return t;
}

// Polygons and polylines: single figures (types 2 to 6 and 85 to 89) and sets of figures (7, 8, 90, 91).
void PlayPolyRecord(CMetafilePlayer* player, int type, const CRecordFields& r) {
  const bool shortPoints = type >= 85;
  // For example, 87 becomes 4, a polyline, and 91 becomes 8, a set of polygons.
  const int kind = shortPoints ? type - 83 : type;  // the 16-bit records follow the order of 2 to 8
  MetaState& state = player->State();
  if (kind >= 7) {
    const uint32_t figures = r.Unsigned(24);
    // A figure needs a 4-byte count of its own, so a larger number cannot fit; this also bounds
    // the loop.
    if (figures > r.Size() / 4) return;
    std::vector<std::vector<CanvasPoint>> polygons;
    // The points of all figures follow the array of counts: with 3 figures they start at 32 + 12 =
    // 44.
    size_t at = 32 + 4 * static_cast<size_t>(figures);
    for (uint32_t i = 0; i < figures; ++i) {
      const uint32_t count = r.Unsigned(32 + 4 * i);
      polygons.push_back(r.Points(at, count, shortPoints));
      // The step is worked out in 64 bits and capped at the record's size. A count that runs past
      // the end still pushes the offset beyond the record, so Points returns nothing for the
      // figures after it.
      at += static_cast<size_t>(std::min<uint64_t>(count * uint64_t(shortPoints ? 4 : 8), r.Size()));
    }
    // A polygon set goes to the player in one call because its figures are filled together; the
    // lines of a polyline set are independent.
    if (kind == 8) {
      player->Polygons(polygons);
    } else {
      for (const auto& line : polygons) player->Polyline(line);
    }
    return;
  }
  std::vector<CanvasPoint> points = r.Points(28, r.Unsigned(24), shortPoints);
  // The cases below take points[0] and points.back(), which need at least one point.
  if (points.empty()) return;
  switch (kind) {
    case 2: player->Polyline(player->FlattenBezier(points[0], {points.begin() + 1, points.end()})); break;
    case 3: player->Polygons({points}); break;
    case 4: player->Polyline(points); break;
    // Kinds 5 and 6 continue from the current position and then move it to their last point, where
    // a following record can go on. Kinds 2 to 4 do not touch it here.
    case 5:
      points = player->FlattenBezier(state.position, points);
      player->Polyline(points);
      state.position = points.back();
      break;
    case 6:
      points.insert(points.begin(), state.position);
      player->Polyline(points);
      state.position = points.back();
      break;
    default: break;
  }
}

// The bitmap header with its colour table, and the rows, that lie at the offsets and sizes of the four
// fields from `fields`; false when they leave the record.
bool RecordDibParts(const CRecordFields& r, size_t fields, std::span<const uint8_t>* header,
                    std::span<const uint8_t>* rows) {
  const uint32_t bmiOffset = r.Unsigned(fields), bmiSize = r.Unsigned(fields + 4),
                 bitsOffset = r.Unsigned(fields + 8), bitsSize = r.Unsigned(fields + 12);
  // The sums are made in 64 bits: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10
  // and pass. An empty header is refused, but empty rows are accepted. The resulting spans point
  // into the record and own nothing, so they must not outlive the file data.
  if (bmiSize == 0 || uint64_t(bmiOffset) + bmiSize > r.Size() || uint64_t(bitsOffset) + bitsSize > r.Size())
    return false;
  *header = {r.At(bmiOffset), bmiSize};
  *rows = {r.At(bitsOffset), bitsSize};
  return true;
}

// The bitmap of the four fields from `fields`; false when they leave the record or do not make a picture.
bool ReadRecordDib(const CRecordFields& r, size_t fields, CPicture* bitmap) {
  std::span<const uint8_t> header, rows;
  if (!RecordDibParts(r, fields, &header, &rows)) return false;
  // The two parts may lie apart in the record, so they are copied into one block, header first,
  // for LoadMetafileDib.
  std::vector<uint8_t> dib(header.begin(), header.end());
  dib.insert(dib.end(), rows.begin(), rows.end());
  return LoadMetafileDib(dib.data(), dib.size(), bitmap) == 1;
}

// StretchDIBits: the source rectangle counts its rows from the bitmap's bottom.
void PlayStretchDibits(CMetafilePlayer* player, const CRecordFields& r) {
  CPicture bitmap;
  if (!ReadRecordDib(r, 48, &bitmap)) return;
  const int sourceHeight = r.Int(44);
  // Turns the bottom-up start into a row from the top: in a bitmap 100 rows high, source y 10 and
  // height 30 give row 60.
  const int top = bitmap.GetHeight() - r.Int(36) - sourceHeight;
  player->DrawBitmap(bitmap, r.Int(32), top, r.Int(40), sourceHeight, r.Int(24), r.Int(28), r.Int(72), r.Int(76),
                     r.Unsigned(68));
}

// BitBlt and StretchBlt: without a source bitmap the raster operation paints the destination rectangle;
// with one, its source rectangle counts from the top (StretchBlt gives its own source size).
void PlayBlit(CMetafilePlayer* player, const CRecordFields& r, bool stretch) {
  const uint32_t rop = r.Unsigned(40);
  // Offset 88 holds the header size among the four bitmap fields from 84, so zero means no bitmap.
  // A record too short to hold that field reads the same way.
  if (r.Unsigned(88) == 0) return player->PaintRectangle(r.Int(24), r.Int(28), r.Int(32), r.Int(36), rop);
  CPicture bitmap;
  if (!ReadRecordDib(r, 84, &bitmap)) return;
  // A BitBlt record carries no source size, so the destination's is used for both.
  const int sourceWidth = stretch ? r.Int(100) : r.Int(32), sourceHeight = stretch ? r.Int(104) : r.Int(36);
  player->DrawBitmap(bitmap, r.Int(44), r.Int(48), sourceWidth, sourceHeight, r.Int(24), r.Int(28), r.Int(32),
                     r.Int(36), rop);
}

// A pattern brush of the record's bitmap (a monochrome one for record 93), whose colour table holds colours
// or indices into the selected palette (usage field).
MetaObject PatternBrushObject(const CRecordFields& r, bool monochrome, std::span<const uint32_t> palette) {
  std::span<const uint8_t> header, rows;
  // An object is returned even when the bitmap does not fit the record, so the caller still makes
  // its SetObject call for the slot.
  if (!RecordDibParts(r, 16, &header, &rows)) return SlotOnlyObject();
  return MakePatternBrush(header, rows, r.Unsigned(12), monochrome, palette);
}

// Offset 8 is the first field after the type and size words. Plain settings are stored straight
// into the state; drawing, clipping and object records go through the player. Types without a
// case, such as the header record of type 1, do nothing.
void PlayEnhMetaRecord(CMetafilePlayer* player, int type, const CRecordFields& r) {
  MetaState& state = player->State();
  switch (type) {
    case 9: state.windowExt[0] = r.Int(8), state.windowExt[1] = r.Int(12), state.windowExtSet = true; break;
    case 10: state.windowOrg[0] = r.Int(8), state.windowOrg[1] = r.Int(12); break;
    case 11: state.viewportExt[0] = r.Int(8), state.viewportExt[1] = r.Int(12); break;
    case 12: state.viewportOrg[0] = r.Int(8), state.viewportOrg[1] = r.Int(12); break;
    case 17: state.mapMode = r.Int(8); break;
    case 18: state.opaqueBackground = r.Int(8) == 2; break;
    case 19: state.winding = r.Int(8) == 2; break;
    case 25: state.background = r.Unsigned(8); break;
    case 27: player->MoveTo(r.Int(8), r.Int(12)); break;
    case 54: player->LineTo(r.Int(8), r.Int(12)); break;
    case 42: player->Ellipse(r.Int(8), r.Int(12), r.Int(16), r.Int(20)); break;
    case 43: player->Rectangle(r.Int(8), r.Int(12), r.Int(16), r.Int(20)); break;
    case 44: player->RoundRect(r.Int(8), r.Int(12), r.Int(16), r.Int(20), r.Int(24), r.Int(28)); break;
    case 45:
    case 46:
    case 47:
      // Types 45, 46 and 47 become 0, 1 and 2 for arc, chord and pie. The bounding box comes
      // first, then the two points that set the start and the end.
      player->Arc(type - 45, r.Int(8), r.Int(12), r.Int(16), r.Int(20), r.Int(24), r.Int(28), r.Int(32), r.Int(36));
      break;
    case 38: {
      MetaObject pen;
      pen.kind = MetaObject::kPen;
      // The low four bits hold the line style. The width is stored as a point, of which the x at
      // 16 is taken and the y at 20 is not.
      pen.pen = {static_cast<int>(r.Unsigned(12) & 0x0F), static_cast<double>(r.Int(16)), r.Unsigned(24)};
      player->SetObject(r.Unsigned(8), pen);
      break;
    }
    case 95: {
      MetaObject pen;
      pen.kind = MetaObject::kPen;
      const uint32_t style = r.Unsigned(28);
      // A cosmetic pen is one pixel wide whatever its width says.
      const double width = (style & 0x00010000u) ? static_cast<double>(r.Unsigned(32)) : 0.0;
      pen.pen = {static_cast<int>(style & 0x0F), width, r.Unsigned(40)};
      player->SetObject(r.Unsigned(8), pen);
      break;
    }
    case 39: {
      MetaObject brush;
      brush.kind = MetaObject::kBrush;
      brush.brush = {r.Int(12), r.Unsigned(16), r.Int(20), nullptr};
      player->SetObject(r.Unsigned(8), brush);
      break;
    }
    case 82: {
      MetaObject font;
      font.kind = MetaObject::kFont;
      // The font description starts at 12, which puts the italic byte at 32 and the face name, at
      // most 32 units, at 40. The byte is tested against Size() first because At does no check.
      font.font = {r.Int(12), r.Int(20), r.Int(28), r.Size() > 32 && r.At(32)[0] != 0, Utf8(Utf16Text(r, 40, 32))};
      player->SetObject(r.Unsigned(8), font);
      break;
    }
    case 24: state.textColour = r.Unsigned(8); break;
    case 22: state.textAlign = r.Int(8); break;
    case 83:
    case 84: PlayTextRecord(player, r, type == 84); break;
    case 30: player->IntersectClip(ReadRect(r, 8)); break;
    case 29: player->ExcludeClip(ReadRect(r, 8)); break;
    case 26: player->OffsetClip(r.Int(8), r.Int(12)); break;
    case 67: player->SelectClipPath(r.Int(8)); break;
    case 75: {
      // The region data: a 32-byte header whose third word counts the rectangles that follow it.
      std::vector<MetaRect> region;
      // The region data starts at 16, so its count lies at 24 and rectangle i at 48 + 16 * i,
      // computed in 64 bits so that a huge count cannot wrap it. A data size under 32 leaves the
      // list empty, and the mode at 12 is still applied with it.
      if (r.Unsigned(8) >= 32)
        for (uint64_t i = 0, n = r.Unsigned(24); i < n && 48 + 16 * i + 16 <= r.Size(); ++i)
          region.push_back(ReadRect(r, static_cast<size_t>(48 + 16 * i)));
      player->SelectClipRegion(region, r.Int(12), true);
      break;
    }
    case 93:
    case 94: player->SetObject(r.Unsigned(8), PatternBrushObject(r, type == 93, player->PaletteColours())); break;
    case 49:  // slot, version, count, entries of red, green, blue and flags
      // The word at 12 holds the version in its low half and the count in its high half:
      // 0x01000300 means 256 entries. The count is cut to the 4-byte entries that fit after offset
      // 16.
      player->SetObject(r.Unsigned(8), PaletteObject(r.At(16), std::min<size_t>(r.Unsigned(12) >> 16,
                                                                                 r.Size() > 16 ? (r.Size() - 16) / 4 : 0)));
      break;
    case 48: player->SelectPalette(r.Unsigned(8)); break;
    case 37: player->SelectObject(r.Unsigned(8)); break;
    case 40: player->DeleteObject(r.Unsigned(8)); break;
    case 33: player->SaveState(); break;
    case 34: player->RestoreState(r.Int(8)); break;
    case 35: state.world = ReadTransform(r, 8); break;
    case 36: {
      const MetaTransform t = ReadTransform(r, 8);
      // Mode 1 resets to identity and 4 replaces the transform. Modes 2 and 3 combine the same two
      // transforms in opposite order, which matters once scaling or rotation meets a shift. Other
      // modes change nothing.
      switch (r.Int(32)) {
        case 1: state.world = MetaTransform(); break;
        case 2: state.world = state.world.After(t); break;
        case 3: state.world = t.After(state.world); break;
        case 4: state.world = t; break;
        default: break;
      }
      break;
    }
    case 59: player->BeginPath(); break;
    case 60: player->EndPath(); break;
    case 61: player->CloseFigure(); break;
    // The first flag asks for the fill and the second for the outline, so record 63 sets both.
    case 62: player->DrawPath(true, false); break;
    case 63: player->DrawPath(true, true); break;
    case 64: player->DrawPath(false, true); break;
    // Aborting a path is played as opening a new one and ending it at once.
    case 68: player->BeginPath(), player->EndPath(); break;
    case 76: PlayBlit(player, r, false); break;
    case 77: PlayBlit(player, r, true); break;
    case 81: PlayStretchDibits(player, r); break;
    default:
      if ((type >= 2 && type <= 8) || (type >= 85 && type <= 91)) PlayPolyRecord(player, type, r);
      break;
  }
}

}  // namespace

bool ReadEmfHeader(const uint8_t* data, size_t size, EmfHeader* header) {
  // The size test must stand first, since the reads reach up to byte 88. The first word must be 1,
  // the type of a header record. On failure the output keeps its old values.
  if (size < kEmfHeaderSize || ReadLe32(data) != 1 || ReadLe32(data + 40) != kEmfSignature) return false;
  for (int i = 0; i < 4; ++i) {
    header->bounds[i] = static_cast<int32_t>(ReadLe32(data + 8 + 4 * i));
    header->frame[i] = static_cast<int32_t>(ReadLe32(data + 24 + 4 * i));
  }
  header->records = ReadLe32(data + 52);
  for (int i = 0; i < 2; ++i) {
    header->device[i] = static_cast<int32_t>(ReadLe32(data + 72 + 4 * i));
    header->millimetres[i] = static_cast<int32_t>(ReadLe32(data + 80 + 4 * i));
  }
  return true;
}

namespace {

// Visits each record (type and fields) up to the end record or the data's end, while the visit answers true;
// false when a record does not lie whole inside the data or a visit answers false.
template <class Visit>
bool ForEachEmfRecord(const uint8_t* data, size_t size, Visit visit) {
  size_t position = 0;
  while (position + 8 <= size) {
    const uint32_t type = ReadLe32(data + position), recordSize = ReadLe32(data + position + 4);
    // A size under 8 could not even cover its own type and size words, and a size of 0 would keep
    // the loop in place forever. Comparing with size - position avoids a sum that might overflow.
    if (recordSize < 8 || recordSize > size - position) return false;
    // The end record must pass the size test too, but it is not visited. Fewer than 8 bytes left
    // at the end of the data also finish the walk successfully.
    if (type == kEmfEndRecord) break;
    if (!visit(type, CRecordFields(data + position, recordSize))) return false;
    position += recordSize;
  }
  return true;
}

}  // namespace

bool CheckEmfRecords(const uint8_t* data, size_t size) {
  return ForEachEmfRecord(data, size, [](uint32_t, const CRecordFields&) { return true; });
}

bool RenderEnhMetaFile(const uint8_t* data, size_t size, const EmfHeader& header, CPicture* picture, int width,
                       int height, ProgressOps* progress) {
  // A damaged file is refused before its page is made.
  if (!CheckEmfRecords(data, size)) return false;
  if (!CreateWhitePicture(picture, width, height)) return false;
  CMetafilePlayer player(picture);
  // The frame, in reference device pixels, is stretched onto the picture; without a usable frame the bounds are.
  double left = header.bounds[0], top = header.bounds[1];
  double spanX = static_cast<double>(header.bounds[2]) - header.bounds[0];
  double spanY = static_cast<double>(header.bounds[3]) - header.bounds[1];
  if (header.device[0] > 0 && header.device[1] > 0 && header.millimetres[0] > 0 && header.millimetres[1] > 0) {
    // Pixels per hundredth of a millimetre. A device 1920 pixels and 508 mm wide gives 1920 /
    // 50800, about 0.0378, so a frame 10160 units wide spans 384 pixels.
    const double perX = header.device[0] / (header.millimetres[0] * 100.0);
    const double perY = header.device[1] / (header.millimetres[1] * 100.0);
    const double frameX = (static_cast<double>(header.frame[2]) - header.frame[0]) * perX;
    const double frameY = (static_cast<double>(header.frame[3]) - header.frame[1]) * perY;
    if (frameX > 0 && frameY > 0) {
      left = header.frame[0] * perX, top = header.frame[1] * perY, spanX = frameX, spanY = frameY;
    }
    // An inch is 2540 hundredths of a millimetre, so the device above has 96 pixels per inch. This
    // is set even when the frame is empty and the bounds stay in use.
    player.SetDeviceResolution(perX * 2540, perY * 2540);
  }
  MetaTransform toPicture;
  // With left 100, span 400 and width 200 the scale is 0.5 and the shift -50, which maps 100 to 0
  // and 500 to 200. A zero span gets scale 1 to avoid a division by zero.
  toPicture.a = spanX != 0 ? width / spanX : 1;
  toPicture.d = spanY != 0 ? height / spanY : 1;
  toPicture.e = -left * toPicture.a;
  toPicture.f = -top * toPicture.d;
  player.SetDeviceToPicture(toPicture);

  // The header's record count sets the progress range and nothing else; the walk itself ends by
  // the data. It is capped because the range takes an int.
  ReportRange(progress, 0, static_cast<int>(std::min<uint32_t>(header.records, INT32_MAX)));
  int counter = 0;
  player.SetProgress(progress);
  const bool played = ForEachEmfRecord(data, size, [&](uint32_t type, const CRecordFields& fields) {
    // Counts from 0 and runs before the record is played, so a refusal here leaves that record
    // undrawn. Failed is asked afterwards, which ends the walk at the record that caused the
    // failure.
    if (!player.NextRecord(counter++)) return false;
    PlayEnhMetaRecord(&player, static_cast<int>(type), fields);
    return !player.Failed();
  });
  if (!played) picture->Clear();  // a stopped or failed playback leaves no half-drawn page
  return played;
}
