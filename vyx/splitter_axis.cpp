/*
 * Turns the sizes that tracks want into starts and shown sizes, and a dropped box or bar into new
 * wanted sizes. Each change to the tracks ends in Layout over the stored extent, so the derived
 * values hold again on return. Lookups read those derived values, so nothing can be split until
 * Layout has been given some space.
 */
#include "vyx/splitter_axis.h"

#include <algorithm>

CSplitterAxis::CSplitterAxis(int maxCount, int minSize, int barSize)
    : maxCount_(std::max(1, maxCount)), minSize_(std::max(1, minSize)), barSize_(std::max(0, barSize)), tracks_(1) {}

void CSplitterAxis::Layout(int extent) {
  extent_ = std::max(0, extent);
  const int count = Count();
  int position = 0;
  int shown = 0;
  for (; shown < count; ++shown) {
    const int left = extent_ - position;
    const int size = shown == count - 1 ? left : std::min(tracks_[shown].wanted, left);
    // The first track is exempt, so at least one is shown and `shown - 1` below is a valid index.
    // `wanted` stays untouched, which brings a hidden track back when the extent grows.
    if (shown > 0 && size < minSize_) break;
    tracks_[shown].start = position;
    tracks_[shown].size = std::max(0, size);
    position += size + barSize_;
  }
  for (int track = shown; track < count; ++track) {
    tracks_[track].start = extent_;
    tracks_[track].size = 0;
  }
  if (shown < count) tracks_[shown - 1].size = extent_ - tracks_[shown - 1].start;
}

int CSplitterAxis::TrackAt(int position) const {
  for (int track = 0; track < Count(); ++track)
    if (Size(track) > 0 && position >= Start(track) && position < Start(track) + Size(track)) return track;
  return -1;
}

int CSplitterAxis::BarAt(int position) const {
  for (int track = 0; track + 1 < Count(); ++track)
    if (Size(track + 1) > 0 && position >= Start(track) + Size(track) && position < Start(track + 1)) return track;
  return -1;
}

int CSplitterAxis::SplitAt(int position) {
  if (Count() >= maxCount_) return -1;
  const int track = TrackAt(position);
  if (track < 0) return -1;
  const int before = position - Start(track);
  const int after = Size(track) - before - barSize_;
  if (before < minSize_ || after < minSize_) return -1;
  tracks_[track].wanted = before;
  tracks_.insert(tracks_.begin() + track + 1, Track{after, 0, 0});
  Layout(extent_);
  return track + 1;
}

int CSplitterAxis::MoveBar(int track, int position) {
  if (track < 0 || track + 1 >= Count()) return -1;
  const int size = position - Start(track);
  // Tracks of 100 and 93 with a bar of 7 share 200. With a minimum of 10, a drop at 183 leaves 10
  // and both stay; at 184 it leaves 9 and the second closes.
  const int shared = Size(track) + barSize_ + Size(track + 1);
  if (size < minSize_) {
    Merge(track, track + 1);
    return track;
  }
  if (shared - size - barSize_ < minSize_) {
    Merge(track + 1, track);
    return track + 1;
  }
  tracks_[track].wanted = size;
  tracks_[track + 1].wanted = shared - size - barSize_;
  Layout(extent_);
  return -1;
}

void CSplitterAxis::Merge(int removed, int into) {
  // Both sizes are read before the erase, while the two indices still hold.
  tracks_[into].wanted = Size(into) + barSize_ + Size(removed);
  tracks_.erase(tracks_.begin() + removed);
  Layout(extent_);
}
