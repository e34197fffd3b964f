#include "picture/resample.h"

#include <algorithm>
#include <vector>

#include "picture/exact_divider.h"
#include "picture/progress_report.h"
#include "picture/picture.h"
#include "platform/row_bands.h"

namespace {

bool SizeAccepted(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Makes the picture a new one of this size (with an opaque alpha plane when asked) whose every pixel the
// caller then writes. A picture of that size without palette keeps its pixel block, which saves clearing and
// mapping a block that is overwritten anyway.
bool Recreate(CPicture* picture, int width, int height, bool alpha) {
  const bool reuse = picture->HasPixels() && picture->GetWidth() == width && picture->GetHeight() == height &&
                     picture->GetPalette() == nullptr;
  if (!reuse) picture->Clear();
  if (!picture->Create(width, height)) return false;
  if (!alpha) picture->FreeAlpha();
  return !alpha || picture->CreateAlpha();
}

// Source index of every destination index: the running single-precision sum of the step, truncated and kept
// on the last source pixel.
std::vector<int> NearestIndexes(int oldSize, int newSize) {
  std::vector<int> indexes(static_cast<size_t>(newSize));
  const float step = static_cast<float>(oldSize) / static_cast<float>(newSize);
  float position = 0.0f;
  for (int& index : indexes) {
    index = std::min(static_cast<int>(position), oldSize - 1);
    position = position + step;
  }
  return indexes;
}

int ScaleInto(CPicture* destination, const CPicture* source, int width, int height, bool alpha,
              const ProgressOps* progress) {
  if (destination == nullptr || source == nullptr || !source->HasPixels() || !SizeAccepted(width, height)) return 0;
  if (source->GetWidth() == width && source->GetHeight() == height) return destination->Copy(source);
  alpha = alpha && source->HasAlpha();
  if (!Recreate(destination, width, height, alpha)) return 0;
  CopyPictureTexts(destination, source);
  ReportText(progress, "Scaling picture");
  ReportRange(progress, 0, height);
  const std::vector<int> columns = NearestIndexes(source->GetWidth(), width);
  const std::vector<int> rows = NearestIndexes(source->GetHeight(), height);
  const auto scaleRows = [&](int first, int end) {
    for (int i = first; i < end; ++i) {
      const uint8_t* from = source->GetRow(rows[static_cast<size_t>(i)]);
      uint8_t* to = destination->GetRow(i);
      for (int x = 0; x < width; ++x, to += 3) {
        const uint8_t* pixel = from + 3 * columns[static_cast<size_t>(x)];
        to[0] = pixel[0];
        to[1] = pixel[1];
        to[2] = pixel[2];
      }
      if (alpha) {
        const uint8_t* alphaFrom = source->GetAlphaRow(rows[static_cast<size_t>(i)]);
        uint8_t* alphaTo = destination->GetAlphaRow(i);
        for (int x = 0; x < width; ++x) alphaTo[x] = alphaFrom[columns[static_cast<size_t>(x)]];
      }
    }
  };
  return platform::RunRowBands(height, 10, static_cast<size_t>(width), scaleRows, ProgressStepper(progress)) ? 1 : 0;
}

int ScaleInPlace(CPicture* picture, int width, int height, bool alpha, const ProgressOps* progress) {
  if (picture == nullptr) return 0;
  CPicture scaled;
  if (ScaleInto(&scaled, picture, width, height, alpha, progress) != 1) return 0;
  picture->Take(scaled);
  return 1;
}

// --- interpolating resize ---------------------------------------------------------------------------------

// Source pixels [first, first + count) averaged into one destination pixel when shrinking; `divider` turns the
// window's sums into their integer quotients.
struct Window {
  int first;
  int count;
  ExactDivider divider;
};

// Windows start at the truncated running position and reach to that start plus the step; each is cut at the
// line's end and holds at least one pixel.
std::vector<Window> ShrinkWindows(int oldSize, int newSize) {
  std::vector<Window> windows(static_cast<size_t>(newSize));
  const float step = static_cast<float>(oldSize) / static_cast<float>(newSize);
  float position = 0.0f;
  for (Window& window : windows) {
    const int first = std::min(static_cast<int>(position), oldSize - 1);
    const float end = static_cast<float>(first) + step;
    int k = first + 1;
    while (k < oldSize && static_cast<float>(k) < end) ++k;
    window = {first, k - first, ExactDivider(k - first)};
    position = position + step;
  }
  return windows;
}

// Destination indexes [from, to] blended between source pixels s and s + 1 when enlarging.
struct Segment {
  int from;
  int to;
};

// Source pixel s starts the segment from trunc(position); the last segment ends at the last destination
// pixel, so that pixel always takes the last source pixel's colour.
std::vector<Segment> EnlargeSegments(int oldSize, int newSize) {
  std::vector<Segment> segments(static_cast<size_t>(std::max(oldSize - 1, 0)));
  const float step = static_cast<float>(newSize) / static_cast<float>(oldSize - 1);
  float position = 0.0f;
  for (size_t s = 0; s < segments.size(); ++s) {
    const int from = std::min(static_cast<int>(position), newSize - 1);
    position = position + step;
    int to = static_cast<int>(position);
    if (to >= newSize || s + 1 == segments.size()) to = newSize - 1;
    segments[s] = {from, std::max(to, from)};
  }
  return segments;
}

inline float Slope(int c0, int c1, const Segment& segment) {
  return segment.to > segment.from ? static_cast<float>(c1 - c0) / static_cast<float>(segment.to - segment.from)
                                   : 0.0f;
}

// Truncates toward zero and keeps the value a byte.
inline uint8_t ChannelValue(float value) {
  const int truncated = static_cast<int>(value);
  return static_cast<uint8_t>(std::clamp(truncated, 0, 255));
}

// Horizontal kernels: one row of `C`-byte pixels.
template <int C>
void ShrinkRow(const uint8_t* from, uint8_t* to, const std::vector<Window>& windows) {
  for (const Window& window : windows) {
    const uint8_t* pixel = from + static_cast<size_t>(window.first) * C;
    int sums[C] = {};
    for (int k = 0; k < window.count; ++k, pixel += C)
      for (int c = 0; c < C; ++c) sums[c] += pixel[c];
    for (int c = 0; c < C; ++c) to[c] = static_cast<uint8_t>(window.divider(sums[c]));
    to += C;
  }
}

// Where each destination pixel of an enlarged line takes its colour: the segment that writes it last and its
// distance from the segment's start.
struct EnlargeTable {
  std::vector<int> segment;
  std::vector<float> distance;
};

EnlargeTable MakeEnlargeTable(const std::vector<Segment>& segments, int newSize) {
  EnlargeTable table{std::vector<int>(static_cast<size_t>(newSize)), std::vector<float>(static_cast<size_t>(newSize))};
  for (size_t s = 0; s < segments.size(); ++s)
    for (int d = segments[s].from; d <= segments[s].to; ++d) {
      table.segment[static_cast<size_t>(d)] = static_cast<int>(s);
      table.distance[static_cast<size_t>(d)] = static_cast<float>(d - segments[s].from);
    }
  return table;
}

template <int C>
void EnlargeRow(const uint8_t* from, uint8_t* to, const std::vector<Segment>& segments, const EnlargeTable& table,
                std::vector<float>& slopes) {
  for (size_t s = 0; s < segments.size(); ++s)
    for (int c = 0; c < C; ++c) slopes[s * C + c] = Slope(from[s * C + c], from[(s + 1) * C + c], segments[s]);
  const size_t count = table.segment.size();
  for (size_t d = 0; d < count; ++d, to += C) {
    const size_t s = static_cast<size_t>(table.segment[d]) * C;
    const float k = table.distance[d];
    for (int c = 0; c < C; ++c) to[c] = ChannelValue(static_cast<float>(from[s + c]) + k * slopes[s + c]);
  }
}

// Vertical kernels: the bytes [offset, offset + count) of every row, worked row by row so that memory is read
// in order; each byte is one line of the pass. They make the destination rows of the windows or segments
// [first, end), which depend on no others.
template <class SourceRow, class DestinationRow>
void ShrinkColumns(SourceRow sourceRow, DestinationRow destinationRow, size_t offset, size_t count,
                   const std::vector<Window>& windows, int first, int end, std::vector<int>& sums) {
  for (size_t d = static_cast<size_t>(first); d < static_cast<size_t>(end); ++d) {
    const Window& window = windows[d];
    std::fill(sums.begin(), sums.begin() + static_cast<long>(count), 0);
    for (int k = 0; k < window.count; ++k) {
      const uint8_t* row = sourceRow(window.first + k) + offset;
      for (size_t i = 0; i < count; ++i) sums[i] += row[i];
    }
    uint8_t* to = destinationRow(static_cast<int>(d)) + offset;
    for (size_t i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(window.divider(sums[i]));
  }
}

// A destination row where two segments meet belongs to the later one, which writes its first colour there;
// so each row is written once, by whichever thread holds its segment.
template <class SourceRow, class DestinationRow>
void EnlargeColumns(SourceRow sourceRow, DestinationRow destinationRow, size_t offset, size_t count,
                    const std::vector<Segment>& segments, int first, int end, std::vector<float>& slopes) {
  for (size_t s = static_cast<size_t>(first); s < static_cast<size_t>(end); ++s) {
    const Segment& segment = segments[s];
    const uint8_t* row0 = sourceRow(static_cast<int>(s)) + offset;
    const uint8_t* row1 = sourceRow(static_cast<int>(s) + 1) + offset;
    for (size_t i = 0; i < count; ++i) slopes[i] = Slope(row0[i], row1[i], segment);
    const bool sharedEnd = s + 1 < segments.size() && segments[s + 1].from == segment.to;
    for (int d = segment.from; d <= segment.to - (sharedEnd ? 1 : 0); ++d) {
      const float k = static_cast<float>(d - segment.from);
      uint8_t* to = destinationRow(d) + offset;
      for (size_t i = 0; i < count; ++i) to[i] = ChannelValue(static_cast<float>(row0[i]) + k * slopes[i]);
    }
  }
}

// A line of one pixel enlarged: every destination pixel takes it.
template <int C>
void RepeatPixel(const uint8_t* pixel, uint8_t* to, int count) {
  for (int d = 0; d < count; ++d, to += C)
    for (int c = 0; c < C; ++c) to[c] = pixel[c];
}

enum class Axis { Horizontal, Vertical };

// Columns the vertical pass works at once: a multiple of 10 so that progress falls on block edges' grid.
constexpr int kColumnBlock = 480;
// Destination windows or segments of a vertical block that one thread takes at a time.
constexpr int kUnitBand = 16;

// One pass from `source` into `destination` (re-created at the new size). Lines are rows in the horizontal
// pass and columns in the vertical pass; the step callback is asked before every tenth line (every fifth when
// enlarging horizontally).
int Pass(CPicture* destination, const CPicture& source, int newSize, Axis axis, bool alpha,
         const ProgressOps* progress) {
  const int oldWidth = source.GetWidth();
  const int oldHeight = source.GetHeight();
  const bool horizontal = axis == Axis::Horizontal;
  const int width = horizontal ? newSize : oldWidth;
  const int height = horizontal ? oldHeight : newSize;
  alpha = alpha && source.HasAlpha();
  if (!Recreate(destination, width, height, alpha)) return 0;
  CopyPictureTexts(destination, &source);
  ReportText(progress, horizontal ? "Resizing picture..." : "Computing extrapolations...");
  const int oldSize = horizontal ? oldWidth : oldHeight;
  const bool shrink = oldSize > newSize;
  std::vector<Window> windows;
  std::vector<Segment> segments;
  if (shrink) windows = ShrinkWindows(oldSize, newSize);
  else segments = EnlargeSegments(oldSize, newSize);
  const int lines = horizontal ? oldHeight : oldWidth;
  ReportRange(progress, 0, lines);
  const int every = (!shrink && horizontal) ? 5 : 10;

  if (horizontal) {
    const EnlargeTable table = shrink ? EnlargeTable{} : MakeEnlargeTable(segments, newSize);
    const auto passRows = [&](int first, int end) {
      std::vector<float> slopes(3 * segments.size());
      for (int y = first; y < end; ++y) {
        const uint8_t* from = source.GetRow(y);
        uint8_t* to = destination->GetRow(y);
        if (shrink) ShrinkRow<3>(from, to, windows);
        else if (oldSize == 1) RepeatPixel<3>(from, to, newSize);
        else EnlargeRow<3>(from, to, segments, table, slopes);
        if (!alpha) continue;
        const uint8_t* alphaFrom = source.GetAlphaRow(y);
        uint8_t* alphaTo = destination->GetAlphaRow(y);
        if (shrink) ShrinkRow<1>(alphaFrom, alphaTo, windows);
        else if (oldSize == 1) RepeatPixel<1>(alphaFrom, alphaTo, newSize);
        else EnlargeRow<1>(alphaFrom, alphaTo, segments, table, slopes);
      }
    };
    return platform::RunRowBands(lines, every, static_cast<size_t>(std::max(oldSize, newSize)), passRows,
                                 ProgressStepper(progress))
               ? 1
               : 0;
  }

  // Vertical pass: blocks of columns, each worked row by row. The steps of a block's lines are asked first;
  // a stop at line c still finishes the lines before c, as a line-by-line pass would. The destination rows
  // of a block are shared among threads.
  const auto colourFrom = [&](int y) { return source.GetRow(y); };
  const auto colourTo = [&](int y) { return destination->GetRow(y); };
  const auto alphaFrom = [&](int y) { return source.GetAlphaRow(y); };
  const auto alphaTo = [&](int y) { return destination->GetAlphaRow(y); };
  for (int x0 = 0; x0 < lines; x0 += kColumnBlock) {
    int x1 = std::min(x0 + kColumnBlock, lines);
    bool stopped = false;
    for (int x = x0; x < x1; ++x) {
      if (x % every == 0 && !ReportStep(progress, x)) {
        x1 = x;
        stopped = true;
        break;
      }
    }
    const size_t count = static_cast<size_t>(x1 - x0);
    if (count != 0) {
      const size_t offset = static_cast<size_t>(x0);
      if (oldSize == 1 && !shrink) {
        for (int y = 0; y < newSize; ++y) {
          std::copy_n(source.GetRow(0) + 3 * x0, 3 * count, destination->GetRow(y) + 3 * x0);
          if (alpha) std::copy_n(source.GetAlphaRow(0) + x0, count, destination->GetAlphaRow(y) + x0);
        }
      } else if (shrink) {
        platform::RunRowBands(static_cast<int>(windows.size()), kUnitBand, count, [&](int first, int end) {
          std::vector<int> sums(3 * count);
          ShrinkColumns(colourFrom, colourTo, 3 * offset, 3 * count, windows, first, end, sums);
          if (alpha) ShrinkColumns(alphaFrom, alphaTo, offset, count, windows, first, end, sums);
        });
      } else {
        platform::RunRowBands(static_cast<int>(segments.size()), kUnitBand, count, [&](int first, int end) {
          std::vector<float> slopes(3 * count);
          EnlargeColumns(colourFrom, colourTo, 3 * offset, 3 * count, segments, first, end, slopes);
          if (alpha) EnlargeColumns(alphaFrom, alphaTo, offset, count, segments, first, end, slopes);
        });
      }
    }
    if (stopped) return 0;
  }
  return 1;
}

// A single pass in place: the picture becomes the destination of a pass from its own copy.
int PassInPlace(CPicture* picture, int newSize, Axis axis, bool alpha, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || newSize < 1 || newSize > kMaxPictureSide) return 0;
  CPicture work;
  if (!work.Copy(picture)) return 0;
  return Pass(picture, work, newSize, axis, alpha, progress);
}

// The interpolating resize of `source` into another picture: the vertical pass, then the horizontal one.
int ResizeInto(CPicture* destination, const CPicture& source, int width, int height, bool alpha,
               const ProgressOps* progress) {
  if (destination == nullptr || !source.HasPixels() || !SizeAccepted(width, height)) return 0;
  const bool changeHeight = height != source.GetHeight();
  const bool changeWidth = width != source.GetWidth();
  if (!changeHeight && !changeWidth) return destination->Copy(&source);
  if (changeHeight && changeWidth) {
    CPicture between;
    return Pass(&between, source, height, Axis::Vertical, alpha, progress) == 1 &&
                   Pass(destination, between, width, Axis::Horizontal, alpha, progress) == 1
               ? 1
               : 0;
  }
  return Pass(destination, source, changeHeight ? height : width, changeHeight ? Axis::Vertical : Axis::Horizontal,
              alpha, progress);
}

int Resize(CPicture* picture, int width, int height, bool alpha, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || !SizeAccepted(width, height)) return 0;
  if (width == picture->GetWidth() && height == picture->GetHeight()) return 1;
  // The passes work into a new picture, which replaces the picture only at the end: a failure leaves it
  // untouched.
  CPicture result;
  if (ResizeInto(&result, *picture, width, height, alpha, progress) != 1) return 0;
  picture->Take(result);
  return 1;
}

}  // namespace

int ScalePictureInto(CPicture* destination, const CPicture* source, int width, int height,
                     const ProgressOps* progress) {
  if (destination == source) return ScaleInPlace(destination, width, height, false, progress);
  return ScaleInto(destination, source, width, height, false, progress);
}

int ScalePicture(CPicture* picture, int width, int height, const ProgressOps* progress) {
  return ScaleInPlace(picture, width, height, false, progress);
}

int ScalePictureWithAlphaInto(CPicture* destination, const CPicture* source, int width, int height,
                              const ProgressOps* progress) {
  if (destination == source) return ScaleInPlace(destination, width, height, true, progress);
  return ScaleInto(destination, source, width, height, true, progress);
}

int ScalePictureWithAlpha(CPicture* picture, int width, int height, const ProgressOps* progress) {
  return ScaleInPlace(picture, width, height, true, progress);
}

int ResizePicture(CPicture* picture, int width, int height, const ProgressOps* progress) {
  return Resize(picture, width, height, false, progress);
}

int ResizePictureWithAlpha(CPicture* picture, int width, int height, const ProgressOps* progress) {
  return Resize(picture, width, height, true, progress);
}

int ResizePictureWithAlphaInto(CPicture* destination, const CPicture* source, int width, int height,
                               const ProgressOps* progress) {
  if (destination == source) return Resize(destination, width, height, true, progress);
  return source != nullptr ? ResizeInto(destination, *source, width, height, true, progress) : 0;
}

int ResizeHeight(CPicture* picture, int height, const ProgressOps* progress) {
  return PassInPlace(picture, height, Axis::Vertical, false, progress);
}

int ResizeHeightWithAlpha(CPicture* picture, int height, const ProgressOps* progress) {
  return PassInPlace(picture, height, Axis::Vertical, true, progress);
}

int ResizeWidth(CPicture* picture, int width, const ProgressOps* progress) {
  return PassInPlace(picture, width, Axis::Horizontal, false, progress);
}

int ResizeWidthWithAlpha(CPicture* picture, int width, const ProgressOps* progress) {
  return PassInPlace(picture, width, Axis::Horizontal, true, progress);
}
