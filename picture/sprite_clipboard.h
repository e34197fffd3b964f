// Sprites through the clipboard: a "PellaxSprite" block of sprite entries, with a flattened picture beside
// it for other programs.
//
// Block: the 21-byte magic "PellaxSprite\xA7OrvexKy", zeros, the count of top-level sprites at offset 28, an
// extra-byte count at 32, then one entry per sprite: the 56-byte sprite record header followed, for a leaf,
// by its rows (width x 3 bytes each, no padding) and its alpha bytes, or, for a group, by its children's
// entries.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/clipboard.h"

class CPicture;
class CSprite;

inline constexpr int kSpriteBlockHeadSize = 36;
inline constexpr const char* kSpriteClipboardMagic = "PellaxSprite\xA7OrvexKy";

platform::ClipboardFormat RegisterSpriteClipboardFormat();
// Bytes of the sprite's entry.
uint64_t SpriteBlockSize(const CSprite* sprite);
// Writes the sprite's entry (recursively for groups); returns the bytes written.
uint64_t WriteSpriteToBlock(uint8_t* destination, const CSprite* sprite);
// Reads one entry into a sprite freshly constructed at (0, 0); returns the bytes read, or 0 when the entry's
// magic differs, its version is newer, or it does not fit in the data.
uint64_t ReadSpriteFromBlock(std::span<const uint8_t> source, CSprite* sprite);
// Places the sprite block, then a picture of the sprites flattened on the background colour (blue, green,
// red). 0 when the block cannot be built or the clipboard cannot be opened.
int CopySpritesToClipboard(CSprite* const* sprites, int count, const uint8_t* background);
// The sprites of a clipboard block, in order, up to the first entry that cannot be read.
std::vector<std::unique_ptr<CSprite>> ReadSpritesFromBlock(std::span<const uint8_t> block);
// The sprites of the clipboard's block, in order; empty when the clipboard has none.
std::vector<std::unique_ptr<CSprite>> PasteSpritesFromClipboard();
// The pasted sprites rendered into one new picture with alpha; null when there are none.
CPicture* PasteSpritesAsPicture();
