// The packed bitmaps that metafile records carry, read into pictures: every depth the picture reads itself,
// and 1- and 4-bit uncompressed bitmaps, which metafiles use for monochrome and 16-colour images and
// pattern brushes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CPicture;

// 1 with the picture made from the packed bitmap (header, colour table, rows), else 0.
int LoadMetafileDib(const uint8_t* dib, size_t size, CPicture* picture);

// The colours of the default logical palette (0x00BBGGRR), which a device context holds until the metafile
// selects a palette of its own.
std::span<const uint32_t> DefaultPaletteColours();

// A packed bitmap (header, colour table of colours, rows) from a bitmap header whose colour table holds
// 16-bit indices into the palette (0x00BBGGRR colours), and the bitmap's rows; an index beyond the palette
// takes its first colour. Empty for a header it cannot read.
std::vector<uint8_t> PackWithPaletteColours(std::span<const uint8_t> header, std::span<const uint8_t> rows,
                                            std::span<const uint32_t> palette);
// Bytes of a bitmap header's colour table of 16-bit palette indices, the header's own size included; 0 for a
// header it cannot read.
size_t PaletteIndexHeaderSize(std::span<const uint8_t> header);

// The packed bitmap's colour table, when it is a 1-bit one, made black for 0 bits and white for 1 bits: the
// form in which monochrome patterns are kept until the colours they paint with are known.
void MakeMonochromeTable(std::vector<uint8_t>* dib);
