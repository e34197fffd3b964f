/*
 * Writes and reads picture, sprite and composition records on a stdio stream, with whole-file
 * versions on top. A composition is a header, a background picture record and its top-level sprite
 * records; a sprite record is a header followed by either child records or one picture record, so
 * the sprite code recurses and ends in the picture code. Readers check each claimed size or count
 * against the bytes left in the stream before they allocate or loop, and pass the first result
 * other than 1 straight up. File writers build everything in memory first, so a failed encoding
 * never reaches the target.
 */
#include "picture/native_records.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "picture/progress_report.h"
#include "picture/byte_order.h"
#include "picture/composition.h"
#include "picture/picture.h"
#include "picture/safe_file.h"
#include "picture/sprite.h"
#include "platform/file_handle.h"
#include "platform/memory_stream.h"
#include "platform/ui_hooks.h"

namespace {

// A byte with both top bits set starts a run and carries the run's length in its low six bits,
// which is why a run ends at 63 values.
constexpr int kRunLead = 0xC0;
constexpr int kMaxRun = 63;

// The progress table's callbacks, each optional.
class Progress {
 public:
  // Keeps the pointer without owning it, so the table has to outlive this object.
  explicit Progress(const ProgressOps* ops) : ops_(ops) {}
  void Range(int first, int last) const { ReportRange(ops_, first, last); }
  // The readers take 0 as a request to cancel; the writers ignore the answer, so saving runs to
  // its end.
  int Step(int position) const { return ReportStep(ops_, position); }
  void Text(const std::string& text) const { ReportText(ops_, text.c_str(), ""); }
  const ProgressOps* Ops() const { return ops_; }

 private:
  const ProgressOps* ops_;
};

// The pattern must take exactly two ints. Longer text is cut to 127 characters and still ends in a
// null.
std::string Format(const char* pattern, int a, int b) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Bytes between the stream's position and its end; the largest value when the stream cannot tell.
int64_t RemainingBytes(std::FILE* stream) {
  // Seeks to the end and back, so the caller's position is kept on success. The largest value
  // makes every "does it fit" check pass, which leaves the refusal to the reads themselves when
  // the stream cannot seek.
  const off_t here = ftello(stream);
  if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) return std::numeric_limits<int64_t>::max();
  const off_t end = ftello(stream);
  if (fseeko(stream, here, SEEK_SET) != 0 || end < here) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(end - here);
}

bool ReadExact(std::FILE* stream, uint8_t* data, size_t size) { return std::fread(data, 1, size, stream) == size; }

bool SkipBytes(std::FILE* stream, uint32_t count) {
  // Comparing first makes a count of billions in a tiny file fail at once instead of after reading
  // to the end.
  if (static_cast<int64_t>(count) > RemainingBytes(stream)) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (std::fgetc(stream) == EOF) return false;
  // Bytes are read rather than seeked over, because a seek past the end of a file succeeds and
  // would hide the shortage.
  return true;
}

bool MagicIs(const uint8_t* field, const char* magic) {
  // The terminating null is compared too, so a longer text that merely begins with the magic is
  // refused. The field must hold that many bytes.
  return std::memcmp(field, magic, std::strlen(magic) + 1) == 0;
}

void PutMagic(uint8_t* field, const char* magic) { std::memcpy(field, magic, std::strlen(magic) + 1); }

bool SideInRange(int64_t side) { return side >= 1 && side <= kMaxPictureSide; }

bool CoordinateInRange(int64_t value) { return value >= -kMaxSpriteCoordinate && value <= kMaxSpriteCoordinate; }

// Run-length codes of one plane of one row (`count` values `step` bytes apart) appended to `out`.
void EncodePlane(const uint8_t* values, int count, int step, std::vector<uint8_t>& out) {
  // For 100 equal values the first run stops at 63 and gives FF v, and the second covers the other
  // 37 and gives E5 v. Each value costs at most two bytes, a bound the row buffer of the picture
  // writer relies on.
  int i = 0;
  while (i < count) {
    const uint8_t v = values[static_cast<size_t>(i) * step];
    int run = 1;
    while (i + run < count && run < kMaxRun && values[static_cast<size_t>(i + run) * step] == v) ++run;
    if (run > 1) {
      out.push_back(static_cast<uint8_t>(kRunLead + run));
      out.push_back(v);
    } else if (v < kRunLead) {
      out.push_back(v);
    } else {
      // A lone value of 0xC0 or more would look like a run lead to the decoder, so it is stored as
      // a run of one: C5 becomes C1 C5.
      out.push_back(kRunLead + 1);
      out.push_back(v);
    }
    i += run;
  }
}

// Decodes one plane of one row into `count` values `step` bytes apart; false on a short stream or a run
// that would cross the end of the row.
bool DecodePlane(std::FILE* stream, uint8_t* values, int count, int step) {
  int i = 0;
  while (i < count) {
    // The unlocked read is sound only while the caller holds the stream's lock, as ReadPictureBody
    // does.
    const int lead = getc_unlocked(stream);
    if (lead == EOF) return false;
    if ((lead & kRunLead) != kRunLead) {
      values[static_cast<size_t>(i++) * step] = static_cast<uint8_t>(lead);
      continue;
    }
    const int value = getc_unlocked(stream);
    const int run = lead & kMaxRun;
    // Checked before anything is written, so a run of 3 with 2 places left fails without touching
    // memory past the row. Runs may not continue into the next row or plane.
    if (value == EOF || i + run > count) return false;
    for (int k = 0; k < run; ++k) values[static_cast<size_t>(i++) * step] = static_cast<uint8_t>(value);
  }
  return true;
}

// Fills a picture that already has its size; for coding 1 with alpha the alpha plane must exist as
// well. Answers 1 when complete, 0 when cancelled and -1 on bad data, and in the last two cases
// the rows read so far stay in the picture.
int ReadPictureBody(CPicture* picture, std::FILE* stream, const Progress& progress, int coding, bool alpha) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  progress.Range(0, height);
  // One lock for the whole body replaces a lock per byte. The local destructor releases it on
  // every return, including cancelling and damaged data. The lock is recursive, so the locking
  // reads made by ReadExact still work inside it.
  flockfile(stream);
  struct Unlock {
    std::FILE* f;
    ~Unlock() { funlockfile(f); }
  } unlock{stream};
  for (int y = 0; y < height; ++y) {
    // Asked at rows 0, 10, 20 and so on, so a cancel can take effect before the first row is read.
    if (y % 10 == 0 && progress.Step(y) == 0) return 0;
    uint8_t* row = picture->GetRow(y);
    if (coding == 0) {
      // Raw rows are already in the stored blue, green, red order and go straight into the
      // picture.
      if (!ReadExact(stream, row, 3u * width)) return -1;
      continue;
    }
    // Planes red, green, blue, then alpha; pixels are stored blue, green, red.
    if (!DecodePlane(stream, row + 2, width, 3) || !DecodePlane(stream, row + 1, width, 3) ||
        !DecodePlane(stream, row, width, 3))
      return -1;
    if (alpha && !DecodePlane(stream, picture->GetAlphaRow(y), width, 1)) return -1;
  }
  if (coding == 0 && alpha) {
    // In the raw form alpha is one block after all colour rows, not part of each row, so it is
    // read only once the loop is done.
    if (!picture->CreateAlpha()) return -1;
    if (!ReadExact(stream, picture->GetAlphaPlane(), static_cast<size_t>(width) * height)) return -1;
  }
  return 1;
}

int WriteSpriteRecordAt(const CSprite* sprite, std::FILE* stream, const Progress& progress, int depth);
int ReadSpriteRecordAt(CSprite* sprite, std::FILE* stream, const ProgressOps* ops, int depth);

}  // namespace

// A picture without pixels cannot be written. On failure the stream may already hold part of the
// record, so a caller must discard what it has.
int WritePictureRecord(const CPicture* picture, std::FILE* stream, const ProgressOps* ops) {
  if (picture == nullptr || stream == nullptr || !picture->HasPixels()) return 0;
  platform::WaitCursorScope wait;
  Progress progress(ops);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  const bool alpha = picture->HasAlpha();
  uint8_t header[kPictureRecordHeaderSize] = {};
  PutMagic(header, kPictureRecordMagic);
  // Version 1 and coding 1, the run-length form; this writer never produces the raw form, which
  // the reader still accepts. The header was zeroed, so the extra-byte count at offset 44 is 0 and
  // the body follows directly.
  WriteLe16(header + 26, 1);
  WriteLe16(header + 28, 1);
  WriteLe32(header + 32, static_cast<uint32_t>(width));
  WriteLe32(header + 36, static_cast<uint32_t>(height));
  header[40] = alpha ? 32 : 24;
  if (std::fwrite(header, 1, sizeof header, stream) != sizeof header) return 0;
  progress.Range(0, height);
  std::vector<uint8_t> codes;
  // Up to four planes at two bytes per value is the worst case, so the buffer does not grow while
  // rows are coded.
  codes.reserve(static_cast<size_t>(width) * 8);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) progress.Step(y);
    codes.clear();
    const uint8_t* row = picture->GetRow(y);
    // Pixels are stored blue, green, red, so starting at offsets 2, 1 and 0 gives the planes in
    // the order red, green, blue that the reader expects.
    EncodePlane(row + 2, width, 3, codes);
    EncodePlane(row + 1, width, 3, codes);
    EncodePlane(row, width, 3, codes);
    if (alpha) EncodePlane(picture->GetAlphaRow(y), width, 1, codes);
    if (std::fwrite(codes.data(), 1, codes.size(), stream) != codes.size()) return 0;
  }
  return 1;
}

int ReadPictureRecord(CPicture* picture, std::FILE* stream, const ProgressOps* ops) {
  if (picture == nullptr || stream == nullptr) return 0;
  platform::WaitCursorScope wait;
  Progress progress(ops);
  uint8_t header[kPictureRecordHeaderSize];
  if (!ReadExact(stream, header, sizeof header) || !MagicIs(header, kPictureRecordMagic)) return -1;
  const uint16_t version = ReadLe16(header + 26), coding = ReadLe16(header + 28);
  // An unknown coding is reported like a newer version, not as damage.
  if (version > 1 || coding > 1) return -2;
  // Read as signed, so a stored FFFFFFFF becomes -1 and fails the range check instead of passing
  // as a huge size.
  const int64_t width = static_cast<int32_t>(ReadLe32(header + 32));
  const int64_t height = static_cast<int32_t>(ReadLe32(header + 36));
  const bool alpha = header[40] == 32;
  // The extra bytes are skipped last, once the size is known to be valid, and before the remaining
  // data is measured, so they do not count as body.
  if (!SideInRange(width) || !SideInRange(height) || !SkipBytes(stream, ReadLe32(header + 44))) return -1;
  // The smallest body such a picture can have: raw bytes, or one code byte per 63 values of each plane row.
  const int64_t planes = alpha ? 4 : 3;
  // A width of 70 needs at least two codes per plane row, so 70 by 13 with alpha needs at least 4
  // * 13 * 2 = 104 bytes. The factors are 64-bit because 4 * 32000 * 32000 is more than an int can
  // hold.
  const int64_t smallest = coding == 0 ? planes * width * height : planes * height * ((width + kMaxRun - 1) / kMaxRun);
  if (smallest > RemainingBytes(stream)) return -1;
  if (!picture->Create(static_cast<int>(width), static_cast<int>(height))) return -1;
  // The run-length body fills alpha row by row, so the plane has to be there before the first row;
  // the raw body makes its own later.
  if (coding == 1 && alpha && !picture->CreateAlpha()) return -1;
  return ReadPictureBody(picture, stream, progress, coding, alpha);
}

void EncodeSpriteRecordHeader(const CSprite* sprite, uint8_t* out) {
  // Clears the reserved places and the extra-byte count at offset 52, so children or the picture
  // record follow the header at once.
  std::memset(out, 0, kSpriteRecordHeaderSize);
  PutMagic(out, kSpriteRecordMagic);
  WriteLe16(out + 26, 1);
  const SpriteRect box = sprite->GetBounds();
  WriteLe32(out + 32, static_cast<uint32_t>(sprite->GetChildCount()));
  // Negative coordinates are stored as their unsigned bit pattern, -4 as FFFFFFFC, and the
  // decoder's cast to a signed value restores them.
  WriteLe32(out + 36, static_cast<uint32_t>(box.left));
  WriteLe32(out + 40, static_cast<uint32_t>(box.top));
  WriteLe32(out + 44, static_cast<uint32_t>(box.right));
  WriteLe32(out + 48, static_cast<uint32_t>(box.bottom));
}

int DecodeSpriteRecordHeader(const uint8_t* in, SpriteRecordHeader* header) {
  if (!MagicIs(in, kSpriteRecordMagic)) return -1;
  if (ReadLe16(in + 26) > 1) return -2;
  // The fields are filled before they are checked, so after -1 the struct may hold refused values;
  // use it only when the answer is 1.
  header->childCount = static_cast<int32_t>(ReadLe32(in + 32));
  header->left = static_cast<int32_t>(ReadLe32(in + 36));
  header->top = static_cast<int32_t>(ReadLe32(in + 40));
  header->right = static_cast<int32_t>(ReadLe32(in + 44));
  header->bottom = static_cast<int32_t>(ReadLe32(in + 48));
  header->extraBytes = ReadLe32(in + 52);
  if (header->childCount < 0) return -1;
  for (int32_t coordinate : {header->left, header->top, header->right, header->bottom})
    if (!CoordinateInRange(coordinate)) return -1;
  const int64_t width = int64_t{header->right} - header->left, height = int64_t{header->bottom} - header->top;
  // A leaf's box is its picture; a group's box is the union of its leaves and may span the whole range.
  if (header->childCount == 0) return SideInRange(width) && SideInRange(height) ? 1 : -1;
  return width >= 1 && height >= 1 ? 1 : -1;
}

bool SpriteWithinCoordinateRange(const CSprite* sprite) {
  const SpriteRect box = sprite->GetBounds();
  return CoordinateInRange(box.left) && CoordinateInRange(box.top) && CoordinateInRange(box.right) &&
         CoordinateInRange(box.bottom);
}

namespace {

int WriteSpriteRecordAt(const CSprite* sprite, std::FILE* stream, const Progress& progress, int depth) {
  // The same limit as in the reader, so a tree too deep to be read back is not written. The top
  // sprite has depth 0, which allows 257 levels.
  if (depth > kMaxSpriteNesting) return 0;
  uint8_t header[kSpriteRecordHeaderSize];
  EncodeSpriteRecordHeader(sprite, header);
  if (std::fwrite(header, 1, sizeof header, stream) != sizeof header) return 0;
  const std::vector<CSprite*>& children = sprite->GetChildren();
  // A sprite without children is a leaf and is its own picture. If it has no pixels this answers
  // 0, and that fails the whole tree.
  if (children.empty()) return WritePictureRecord(sprite, stream, progress.Ops());
  const int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    progress.Text(Format("Saving SubSprite (%d/%d)...", i, count));
    if (!WriteSpriteRecordAt(children[i], stream, progress, depth + 1)) return 0;
  }
  return 1;
}

int ReadSpriteRecordAt(CSprite* sprite, std::FILE* stream, const ProgressOps* ops, int depth) {
  if (sprite == nullptr || stream == nullptr) return 0;
  // Each level uses a stack frame, so nesting has to be bounded before the data can drive the
  // recursion further.
  if (depth > kMaxSpriteNesting) return -1;
  Progress progress(ops);
  uint8_t bytes[kSpriteRecordHeaderSize];
  SpriteRecordHeader header;
  if (!ReadExact(stream, bytes, sizeof bytes)) return -1;
  const int decoded = DecodeSpriteRecordHeader(bytes, &header);
  if (decoded != 1) return decoded;
  if (!SkipBytes(stream, header.extraBytes)) return -1;
  if (header.childCount == 0) {
    // The leaf takes the size of its picture record, which is checked against the data left before anything
    // is allocated; the box alone could claim gigabytes in a file of a few bytes.
    const int result = ReadPictureRecord(sprite, stream, ops);
    if (result != 1) return result;
    // A record of another size than its header, or without alpha, still leaves a leaf with an alpha plane.
    if (!sprite->HasAlpha() && !sprite->CreateAlpha()) return -1;
    // The flag keeps its value; the call makes the setter run once the record has given the leaf
    // its size.
    sprite->SetSaveBackground(sprite->SavesBackground());
  } else {
    // Every child takes at least a sprite header.
    if (int64_t{header.childCount} * kSpriteRecordHeaderSize > RemainingBytes(stream)) return -1;
    for (int i = 0; i < header.childCount; ++i) {
      progress.Text(Format("Loading SubSprite (%d/%d)...", i, header.childCount));
      // The pointer owns the child until it has been read in full, so an early return frees it.
      // Children read before it stay with the parent, whose owner destroys them.
      auto child = std::make_unique<CSprite>(0, 0);
      const int result = ReadSpriteRecordAt(child.get(), stream, ops, depth + 1);
      if (result != 1) return result;
      sprite->AddChild(child.release(), false);
    }
  }
  // Done after the children are in, because a group's box comes from them and its move carries
  // them along. The largest shift is 2^30, and a child edge at 2^29 then reaches 1,610,612,736,
  // which still fits an int. The check that follows brings each level back into range before its
  // parent moves it again.
  sprite->MoveTo(header.left, header.top, false);
  return SpriteWithinCoordinateRange(sprite) ? 1 : -1;
}

}  // namespace

int WriteSpriteRecord(const CSprite* sprite, std::FILE* stream, const ProgressOps* ops) {
  if (sprite == nullptr || stream == nullptr) return 0;
  platform::WaitCursorScope wait;
  return WriteSpriteRecordAt(sprite, stream, Progress(ops), 0);
}

int ReadSpriteRecord(CSprite* sprite, std::FILE* stream, const ProgressOps* ops) {
  return ReadSpriteRecordAt(sprite, stream, ops, 0);
}

namespace {

// Builds the file's records in memory, then writes them through the atomic writer in one piece.
template <typename WriteFn>
int WriteFileAtomically(const std::string& path, WriteFn write) {
  // Opened first, so a path that cannot be written fails before any encoding work is done.
  CSafeFileWriter file(path);
  if (!file.IsOpen()) return 0;
  platform::MemoryStream memory;
  if (memory.Get() == nullptr) return 0;
  const bool written = write(memory.Get());
  std::string_view bytes;
  // The order matters: the memory stream is finished before its bytes are used, and Commit is
  // reached only when encoding and writing have both succeeded. Any earlier failure leaves the
  // target as it was.
  return memory.Finish(&bytes) && written && file.Write(bytes.data(), bytes.size()) && file.Commit() ? 1 : 0;
}

}  // namespace

int WriteSpriteFile(const std::string& path, const CSprite* sprite, const ProgressOps* ops) {
  if (sprite == nullptr) return 0;
  return WriteFileAtomically(path, [&](std::FILE* stream) { return WriteSpriteRecord(sprite, stream, ops) == 1; });
}

int ReadSpriteFile(const std::string& path, CSprite* sprite, const ProgressOps* ops) {
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return 0;
  return ReadSpriteRecord(sprite, file.get(), ops);
}

int WriteCompositionFile(const std::string& path, const CComposition* composition, const ProgressOps* ops) {
  if (composition == nullptr || composition->GetBackground() == nullptr) return 0;
  platform::WaitCursorScope wait;
  Progress progress(ops);
  return WriteFileAtomically(path, [&](std::FILE* memory) {
    // Counts top-level sprites only, matching the indexes of GetSprite; nested sprites are written
    // by their parent's record.
    const int count = composition->GetSpriteCount(false);
    uint8_t header[kCompositionHeaderSize] = {};
    PutMagic(header, kCompositionMagic);
    // The version stands at offset 30 here, not at 26 as in the picture and sprite records.
    WriteLe16(header + 30, 1);
    // The size takes 16 bits per side. ReadCompositionFile does not use it, since the background's
    // own record carries its size.
    WriteLe16(header + 34, composition->CPicture::GetWidth());
    WriteLe16(header + 36, composition->CPicture::GetHeight());
    WriteLe32(header + 40, static_cast<uint32_t>(count));
    if (std::fwrite(header, 1, sizeof header, memory) != sizeof header) return false;
    progress.Text("Saving background picture...");
    if (WritePictureRecord(composition->GetBackground(), memory, ops) != 1) return false;
    progress.Range(0, count);
    for (int i = 0; i < count; ++i) {
      progress.Text(Format("Saving sprite (%d/%d)...", i, count));
      progress.Step(i);
      if (WriteSpriteRecord(composition->GetSprite(i), memory, ops) != 1) return false;
    }
    return true;
  });
}

int ReadCompositionFile(const std::string& path, CComposition* composition, const ProgressOps* ops) {
  if (composition == nullptr) return 0;
  platform::WaitCursorScope wait;
  Progress progress(ops);
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return 0;
  std::FILE* stream = file.get();
  uint8_t header[kCompositionHeaderSize];
  if (!ReadExact(stream, header, sizeof header) || !MagicIs(header, kCompositionMagic)) return -1;
  if (ReadLe16(header + 30) > 1) return -2;
  const int32_t count = static_cast<int32_t>(ReadLe32(header + 40));
  if (!SkipBytes(stream, ReadLe32(header + 44))) return -1;
  auto background = std::make_unique<CPicture>();
  progress.Text("Loading background picture...");
  const int backgroundResult = ReadPictureRecord(background.get(), stream, ops);
  if (backgroundResult != 1) return backgroundResult;
  // Handed over before the sprites are read, so it stays in the composition even if a sprite fails
  // later.
  composition->AdoptBackground(std::move(background));
  // Checked only now because the background had to be read before the bytes left could be compared
  // with the sprites. Each one needs at least its 56-byte header, and the product is 64-bit so a
  // large count cannot wrap.
  if (count < 0 || int64_t{count} * kSpriteRecordHeaderSize > RemainingBytes(stream)) return -1;
  progress.Range(0, count);
  for (int i = 0; i < count; ++i) {
    auto sprite = std::make_unique<CSprite>(0, 0);
    progress.Text(Format("Loading sprite (%d/%d)...", i, count));
    // Cancelling leaves the background and the sprites added so far in the composition.
    if (progress.Step(i) == 0) return 0;
    const int result = ReadSpriteRecord(sprite.get(), stream, ops);
    if (result != 1) return result;
    composition->AddSprite(sprite.release(), false);
  }
  // The composition gets this fixed text as its file path, not the path it was read from.
  composition->SetFilePath("Orvex Ky Composition");
  return 1;
}
