// Whether a metafile's playback goes on: the progress table's Step is asked before each record with the
// record's position, and asked again at that position from inside records that paint much (every few rows,
// every glyph), so that one long record can be stopped too. Once a step asks to stop, playback stays stopped.
#pragma once

#include "formats/reader_support.h"
#include "include/progress_ops.h"

class CPlaybackStop {
 public:
  explicit CPlaybackStop(ProgressOps* progress) : progress_(progress) {}

  // Before the record at `position`; false when playback is to stop.
  bool NextRecord(int position) {
    position_ = position;
    return Continue();
  }
  // From inside a record; false when playback is to stop.
  bool Continue() {
    if (!stopped_ && !ReportStep(progress_, position_)) stopped_ = true;
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  ProgressOps* progress_;
  int position_ = 0;
  bool stopped_ = false;
};
