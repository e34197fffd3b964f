// Playback of enhanced metafile records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/progress_ops.h"

class CMetafilePlayer;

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
// Plays the records onto the player, mapping the picture frame onto a picture of the given size, with one
// progress step per record whose answer is not honoured. False when a record passes the end of the data.
bool PlayEmfRecords(const uint8_t* data, size_t size, const EmfHeader& header, int width, int height,
                    CMetafilePlayer* player, ProgressOps* progress);
