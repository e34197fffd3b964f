// TIFF reader: the first image of a baseline file, uncompressed or PackBits strips, RGB (8 bits a sample,
// with an optional alpha sample) or palette (1 to 8 bits). CCITT and LZW files are described but not loaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/reader_support.h"
#include "include/progress_ops.h"

class CPicture;

class TiffReader {
 public:
  TiffReader() = default;
  ~TiffReader() = default;
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  // Reads the file into the picture; with a null picture it stops once the description is built.
  int Read(const char* path, CPicture* picture, ProgressOps* progress);

  const std::string& Description() const { return description_; }
  bool HasAlpha() const { return alpha_; }
  // The depth an info request reports; false when the photometric interpretation names none.
  bool ReportedBits(int* bits) const;
  uint32_t Width() const { return tags_.width.value; }
  uint32_t Height() const { return tags_.length.value; }

  // What Read makes of the first image's pixels: decodes them, leaves the layout to another decoder, or
  // refuses the file (tags missing or out of range, or strips too short for the picture it claims).
  enum class PlanResult { kDecodes, kOtherLayout, kRefused };
  // After Read: what reading the pixels would make of them, checked before any picture is made.
  PlanResult Pixels() const {
    PixelPlan plan;
    return PlanPixels(&plan);
  }

 private:
  struct Tag {
    bool present = false;
    uint32_t value = 0;
  };
  struct ArrayTag {
    bool present = false;
    std::vector<uint32_t> values;
  };
  struct Tags {
    Tag newSubfileType, subfileType, threshholding, cellWidth, cellLength, fillOrder, orientation,
        planarConfiguration, freeOffsets, freeByteCounts, grayResponseUnit, resolutionUnit;
    Tag width, length, compression, photometric, samplesPerPixel, rowsPerStrip;
    uint32_t xResolution[2] = {0, 0}, yResolution[2] = {0, 0};
    ArrayTag bitsPerSample, stripOffsets, stripByteCounts, colorMap, extraSamples;
    std::string imageDescription, make, model, software, dateTime, artist, hostComputer, copyright;
  };

  uint16_t Get16(const uint8_t* p) const;
  uint32_t Get32(const uint8_t* p) const;
  bool ReadAt(uint64_t offset, void* destination, uint64_t count);
  // Frees the previous tags and reads the directory at the offset.
  int ReadIfd(uint64_t offset);
  bool ReadIfdEntry(const uint8_t* entry);
  void FreeTags() { tags_ = Tags(); }
  // Produces one row from the strip; 0 for a compression this reader does not decode.
  int ReadRow(const uint8_t*& strip, const uint8_t* stripEnd, uint8_t* row, size_t rowBytes) const;
  // How the pixels are read: the picture's size and samples, and the bytes taken of each strip.
  struct PixelPlan {
    uint32_t width = 0, length = 0, samples = 0;
    bool rgb = false;
    uint32_t indexBits = 8;
    uint64_t pixelBits = 0;
    uint64_t rowsPerStrip = 0;
    size_t rowBytes = 0;
    std::vector<uint64_t> stripBytes;
  };
  PlanResult PlanPixels(PixelPlan* plan) const;
  int LoadPixels(CPicture* picture, ProgressOps* progress);

  bool intel_ = true;
  FileHandle file_;
  int64_t fileLength_ = 0;
  int64_t position_ = -1;  // where the file stands after the last read; -1 when unknown
  Tags tags_;
  std::vector<uint8_t> strip_;
  std::string description_;
  bool alpha_ = false;
  bool premultiplied_ = false;
  int baseSamples_ = 1;
};

int LoadTiffFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetTiffInfo(const char* path, int* width, int* height, int* bits, char* name);
// 1 when LoadTiffFile reads the file's pixels itself rather than leaving its layout to another decoder.
int TiffFileDecodes(const char* path);
