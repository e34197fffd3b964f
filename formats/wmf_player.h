// Playback of Windows metafile records (the body that follows a placeable header, or a whole plain file).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "include/progress_ops.h"

class CMetafilePlayer;

struct WmfPlayback {
  int records = 0;
  // The first window origin and extent the records set under a mapping mode that uses a window, when they set
  // one.
  std::optional<std::array<double, 4>> window;
  // Whether the records choose a fixed mapping mode (metric, English or twips).
  bool fixedMapMode = false;
};

// Checks the 18-byte metafile header at the start of the data; false when it is not a metafile of
// version 0x300 or its header size leaves no room.
bool CheckWmfHeader(const uint8_t* data, size_t size);
// Plays the records into the player, reporting one progress step per record and more from inside long
// records; with a null player only counts. False when a record passes the end of the data or is shorter than
// its own header, when a step asks to stop, or when the player fails.
bool PlayWmfRecords(const uint8_t* data, size_t size, CMetafilePlayer* player, ProgressOps* progress,
                    WmfPlayback* result);
