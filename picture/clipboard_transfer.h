// Pictures and private blocks through the clipboard.
//
// Pictures travel as packed DIBs; private blocks as a 32-bit byte count followed by the bytes. Every
// function opens the clipboard for the length of its call; one that cannot open it answers 0 or null.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/clipboard.h"

class CPicture;

// A new picture from the clipboard's DIB in that format; null when the format is absent or the DIB cannot be
// converted. With `emptyAfter` the clipboard is emptied whether or not the format was there.
CPicture* GetClipboardPicture(bool emptyAfter, platform::ClipboardFormat format = platform::kClipboardDib);
// Empties the clipboard and places the picture's DIB under the format. 0 when the clipboard cannot be opened
// or there is no memory for the DIB's bytes (the refusal is then noted for PictureRefusalWatch).
int SetClipboardPicture(const CPicture* picture, platform::ClipboardFormat format = platform::kClipboardDib);
// Places the picture's DIB as a device-independent bitmap beside what was just placed; 0 as for
// SetClipboardPicture.
int AddClipboardPicture(const CPicture* picture);
// Empties the clipboard and places a private block of the bytes under the format. 1 unless the block
// cannot be built (a clipboard that cannot be opened is not reported).
int SetClipboardBlock(std::span<const uint8_t> data, platform::ClipboardFormat format);
// The bytes of the private block in that format; none when it is absent or shorter than its count says.
std::optional<std::vector<uint8_t>> GetClipboardBlock(platform::ClipboardFormat format);
// 0 when the clipboard offers a picture, 1 otherwise.
int ClipboardLacksPicture();
// 0 when the clipboard offers any of the formats, 1 otherwise.
int ClipboardLacksFormats(std::span<const platform::ClipboardFormat> formats);
