// CSplitterAxis: the rows (or the columns) of a dynamic splitter along one axis. It keeps the size each
// track wants, shares the splitter's extent among the tracks with a bar between neighbours, splits the
// track under a dropped split box, and moves a bar, closing the track it leaves too small. Plain C++:
// the splitter window drives one axis for its rows and one for its columns.
#pragma once

#include <vector>

class CSplitterAxis {
 public:
  // At most maxCount tracks, none shown smaller than minSize unless the first; bars of barSize pixels.
  CSplitterAxis(int maxCount, int minSize, int barSize);

  int Count() const { return static_cast<int>(tracks_.size()); }
  int MaxCount() const { return maxCount_; }
  int BarSize() const { return barSize_; }

  // Shares `extent` pixels out: every track but the last gets the size it wants, the last takes the rest.
  // When the space runs out, a track after the first that would get less than the minimum is hidden
  // (size 0), with those after it, and the last shown track reaches the end.
  void Layout(int extent);
  int Start(int track) const { return tracks_[track].start; }
  int Size(int track) const { return tracks_[track].size; }
  // The track shown at the position, or -1.
  int TrackAt(int position) const;
  // The track whose following bar holds the position (both neighbours shown), or -1.
  int BarAt(int position) const;

  // Splits the track under the position there: a new track after it takes what lies past the position
  // and a bar. The new track's index, or -1 when the axis is full or either part would be under the
  // minimum.
  int SplitAt(int position);
  // The bar after `track` is dropped with its start at `position`: the bar moves between its two
  // neighbours. A neighbour that would be left under the minimum closes and the other one takes its
  // place; the closed track's index, or -1 when both stay.
  int MoveBar(int track, int position);

 private:
  struct Track {
    int wanted = 0;
    int start = 0;
    int size = 0;
  };
  // Removes the track; `into`, its neighbour, takes its space and the bar between them.
  void Merge(int removed, int into);

  int maxCount_;
  int minSize_;
  int barSize_;
  int extent_ = 0;
  std::vector<Track> tracks_;
};
