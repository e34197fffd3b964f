// The run routines of Scallop's five filters, the dithering passes, and the writers of Save Picture.
#pragma once

#include <cstdint>
#include <string>

#include "include/filter_request.h"
#include "picture/palette_index_map.h"
#include "plugins/frame/run_helpers.h"


int SavePictureRun(const FilterParams* params);
int DecreaseColorDepthRun(const FilterParams* params);
int OrvexDitheringRun(const FilterParams* params);
int LinearDitheringRun(const FilterParams* params);
int Matrix2x2Run(const FilterParams* params);

// Passes that swap pairs of nearby close colours in place; 1 done, 0 stopped through Step.
int OrvexDither(CPicture* picture, const WorkRect& rect, int factor, int threshold);
int LinearDitherRows(CPicture* picture, const WorkRect& rect, int threshold);
int LinearDitherColumns(CPicture* picture, const WorkRect& rect, int threshold);
int Matrix2x2Dither(CPicture* picture, const WorkRect& rect, int threshold);

// The file name of a save: the pattern option's form of name, frame number and extension (any pattern
// that is not 7, 8 or 9 gives "name.ext"), placed in the user's pictures folder when it is relative.
std::string BuildSaveName(const std::string& name, int pattern, uint32_t frame, const std::string& ext);

// Writers: 1 when every byte reached the file, 0 otherwise (nothing is left behind, an earlier file of the
// name stays as it was). The 8-bit forms take a picture reduced to at most 256 colours.
int WriteBmp24(const std::string& path, const CPicture* picture);
int WriteTga24(const std::string& path, const CPicture* picture);
int WritePcx8(const std::string& path, const CPicture* picture);
int WriteBmp8(const std::string& path, const CPicture* picture);
int WriteGif(const std::string& path, const CPicture* picture);

// Palette indexes of a picture's rows: the first palette entry equal to each pixel, `missing` when none is.
class CRowIndexer {
 public:
  CRowIndexer(const CPicture* picture, int missing);
  void Index(int y, uint8_t* indexes) const;

 private:
  const CPicture* picture_;
  CPaletteIndexMap map_;
  int missing_;
};
