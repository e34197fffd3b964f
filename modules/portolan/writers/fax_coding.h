// ITU-T T.4 one-dimensional coding of bilevel rows, as TIFF compression 3 stores them: each row starts
// with the end-of-line code, then alternate white and black runs (white first), bits from the most
// significant bit of each byte, rows not aligned to bytes.
#pragma once

#include <cstdint>
#include <vector>

class CFaxBitWriter {
 public:
  explicit CFaxBitWriter(std::vector<uint8_t>* out) : out_(out) {}
  // Codes one row of pixels, 1 black and 0 white.
  void Row(const uint8_t* pixels, int width);
  // Writes a pending partial byte, its remaining low bits 0.
  void Flush();

 private:
  void Put(uint32_t code, int length);
  void Run(int length, bool black);

  std::vector<uint8_t>* out_;
  uint8_t pending_ = 0;
  int used_ = 0;
};
