/*
 * Appends the three parts of an 8-bit PCX file to a byte vector. The caller adds the header, then
 * each row from top to bottom, then the palette, which has to come last because readers find it by
 * its distance from the file's end.
 */
#include "formats/pcx_coding.h"

#include <algorithm>

#include "picture/picture.h"

namespace {

void PutLe16(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

void AppendPcxHeader(int width, int height, std::vector<uint8_t>* out) {
  const size_t start = out->size();
  out->insert(out->end(), {10, 5, 1, 8});
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint16_t>(width - 1));
  PutLe16(out, static_cast<uint16_t>(height - 1));
  PutLe16(out, static_cast<uint16_t>(width));
  PutLe16(out, static_cast<uint16_t>(height));
  // Offsets count from start, so the vector may already hold other bytes.
  out->resize(start + 64, 0);
  out->push_back(0);
  out->push_back(1);
  PutLe16(out, static_cast<uint16_t>(width));
  PutLe16(out, 1);
  out->resize(start + 128, 0);
}

void EncodePcxRow(const uint8_t* indexes, int width, std::vector<uint8_t>* out) {
  int x = 0;
  while (x < width) {
    const uint8_t index = indexes[x];
    if (x + 1 >= width || indexes[x + 1] != index) {
      // A byte with both top bits set reads as a count, so such an index needs a count of 1 before
      // it.
      if (index >= 192) out->push_back(0xC1);
      out->push_back(index);
      ++x;
      continue;
    }
    int run = 1;
    while (x + run < width && run < 63 && indexes[x + run] == index) ++run;
    // A hundred pixels of index 5 become FF 05 (63) and E5 05 (37).
    out->push_back(static_cast<uint8_t>(0xC0 + run));
    out->push_back(index);
    x += run;
  }
}

void AppendPcxPalette(const CPicture* picture, std::vector<uint8_t>* out) {
  out->push_back(0x0C);
  const uint8_t* palette = picture->GetPalette();
  const int count = palette ? std::min<int>(256, picture->GetPaletteCount()) : 0;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = palette + 3 * i;
    const bool present = i < count;
    // The picture keeps its entries as blue, green, red, so they are written in reverse.
    out->push_back(present ? entry[2] : 0);
    out->push_back(present ? entry[1] : 0);
    out->push_back(present ? entry[0] : 0);
  }
}
