// Playback of enhanced metafile records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/progress_ops.h"

class CPicture;

inline constexpr size_t kEmfHeaderSize = 88;

// The fields of an enhanced metafile's header record that playback and sizing use.
struct EmfHeader {
  int32_t bounds[4] = {};  // device units, left, top, right, bottom
  int32_t frame[4] = {};   // hundredths of a millimetre
  uint32_t records = 0;
  int32_t device[2] = {};       // reference device in pixels
  int32_t millimetres[2] = {};  // and in millimetres
};

// Reads the header from the first 88 bytes; false when its signature is not " EMF".
bool ReadEmfHeader(const uint8_t* data, size_t size, EmfHeader* header);
// True when every record up to the end record, or up to the data's end, lies whole inside the data: what
// playback checks before it makes a page, walked through the records' sizes alone.
bool CheckEmfRecords(const uint8_t* data, size_t size);
// Makes the picture a white picture of the given size and plays the records onto it, the metafile's frame
// stretched over the whole picture, with one progress step per record and more from inside long records.
// False, and the picture left empty, when a record passes the end of the data, the picture cannot be made, a
// step asks to stop or a clipping area grows beyond its bounds.
bool RenderEnhMetaFile(const uint8_t* data, size_t size, const EmfHeader& header, CPicture* picture, int width,
                       int height, ProgressOps* progress);
