// The suite's own binary records: a picture record (run-length coded planes, optional alpha), a sprite record
// (a sprite tree whose leaves are picture records; a `.ovs` file is one) and the `.ovc` composition file (a
// background picture record and the top-level sprite records). Little-endian, field by field.
//
// Readers answer 1 read, 0 failed or cancelled, -1 not a valid record (wrong magic, damaged or hostile data),
// -2 a newer version. They refuse sizes outside 1..32000, counts that the rest of the data cannot hold,
// nesting deeper than kMaxSpriteNesting, sprites placed beyond kMaxSpriteCoordinate and failed allocations. Writers answer 1 written, 0 failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "include/progress_ops.h"

class CPicture;
class CSprite;
class CComposition;

inline constexpr int kPictureRecordHeaderSize = 48;
inline constexpr int kSpriteRecordHeaderSize = 56;
inline constexpr int kCompositionHeaderSize = 48;
inline constexpr int kMaxSpriteNesting = 256;
// Sprite boxes read from records and the clipboard lie within -kMaxSpriteCoordinate..kMaxSpriteCoordinate, so
// moving a group to its recorded place and the sums and differences of two positions stay within int.
inline constexpr int32_t kMaxSpriteCoordinate = 1 << 29;
inline constexpr const char* kPictureRecordMagic = "pellaxpicture\xA7orvexky";
inline constexpr const char* kSpriteRecordMagic = "pellaxsprite\xA7orvexky";
inline constexpr const char* kCompositionMagic = "pellaxcomposition\xA7orvexky";

// The fields of a sprite record header that a reader uses (also the header of a clipboard sprite entry).
struct SpriteRecordHeader {
  int32_t childCount = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint32_t extraBytes = 0;
};

// Fills 56 bytes with the header of the sprite: magic, version 1, child count and box.
void EncodeSpriteRecordHeader(const CSprite* sprite, uint8_t* out);
// 1, or -1 for another magic, a negative child count, a leaf box outside 1..32000 on either side, an empty
// group box or a box beyond kMaxSpriteCoordinate; -2 for a newer version.
int DecodeSpriteRecordHeader(const uint8_t* in, SpriteRecordHeader* header);
// Whether the sprite's box, moved to its recorded place, lies within kMaxSpriteCoordinate: a group's move
// carries its children, whose own records were within the range, by up to twice the range.
bool SpriteWithinCoordinateRange(const CSprite* sprite);

int WritePictureRecord(const CPicture* picture, std::FILE* stream, const ProgressOps* progress);
int ReadPictureRecord(CPicture* picture, std::FILE* stream, const ProgressOps* progress);
int WriteSpriteRecord(const CSprite* sprite, std::FILE* stream, const ProgressOps* progress);
// The sprite is freshly constructed at (0, 0); 0 also for a null stream.
int ReadSpriteRecord(CSprite* sprite, std::FILE* stream, const ProgressOps* progress);
// A `.ovs` sprite file: one sprite record. Written through a temporary file that replaces the target only
// when everything was written; read with the results of ReadSpriteRecord (0 when the file cannot be opened).
int WriteSpriteFile(const std::string& path, const CSprite* sprite, const ProgressOps* progress);
int ReadSpriteFile(const std::string& path, CSprite* sprite, const ProgressOps* progress);
// Writes through a temporary file that replaces the target only when everything was written.
int WriteCompositionFile(const std::string& path, const CComposition* composition, const ProgressOps* progress);
// The composition is freshly constructed; after a failure what was read stays in it and the caller destroys it.
int ReadCompositionFile(const std::string& path, CComposition* composition, const ProgressOps* progress);
