// Antialiasing, Trace Edges and Edge Enhance.
#include <cmath>
#include <string>

#include "engine/convolution.h"
#include "picture/picture.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/glissade/glissade_filters.h"

namespace {

// The weights sum to 0, so an evenly coloured area sums to 0 and only differences between
// neighbours remain.
constexpr double kTraceEdges[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
// The weights of each of the three enhancing matrices sum to 1 (here 5 - 4), so an even area keeps
// its value while differences grow.
constexpr double kEnhanceSmall[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
constexpr double kEnhanceMedium[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
constexpr double kEnhanceHuge[25] = {-1, -1, -1, -1, -1, -1, -2, -2, -2, -1, -1, -2, 33,
                                     -2, -1, -1, -2, -2, -2, -1, -1, -1, -1, -1, -1};

std::string PassText(const char* what, int pass, int passes) {
  return std::string(what) + " (" + std::to_string(pass) + "/" + std::to_string(passes) + ")...";
}

// Runs a matrix with the run's divide, offset and channel options over the work rectangle.
int RunMatrix(const FilterParams* params, int size, const double* values) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const double divide = ParameterValue(params, 2);
  // A divisor of zero or one that is not finite leaves the picture as it is; 1 still reports a
  // finished run, as 0 is kept for a stop.
  if (divide == 0.0 || !std::isfinite(divide)) return 1;
  uint32_t flags = 0;
  if (OptionValue(params, 1)) flags |= CConvolutionMatrix::kWriteRed;
  if (OptionValue(params, 2)) flags |= CConvolutionMatrix::kWriteGreen;
  if (OptionValue(params, 3)) flags |= CConvolutionMatrix::kWriteBlue;
  if (flags == 0) return 1;
  if (OptionValue(params, 4)) flags |= CConvolutionMatrix::kWrap;
  CConvolutionMatrix matrix;
  matrix.Set(size, size, values, TruncatedParameter(params, 3), divide);
  if (matrix.IsEmpty()) return 1;
  matrix.SetFlags(flags);
  return matrix.ApplyRect(RunSource(), RunDestination(), rect.left, rect.top, rect.right, rect.bottom,
                          &ForwardProgressOps);
}

}  // namespace

// Each pass searches the destination for edges and smooths the pixels found there, so a later pass
// works on the result of the earlier ones.
int AntialiasingRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const int threshold = AbsParameter(params, 1);
  const int passes = AbsParameter(params, 3);
  if (threshold >= 256 || passes == 0) return 1;
  const int mode = OptionValue(params, 1) ? 1 : OptionValue(params, 2) ? 2 : OptionValue(params, 3) ? 3 : 4;
  CPicture* destination = RunDestination();
  CPicture snapshot;
  for (int pass = 0; pass < passes; ++pass) {
    ForwardText(PassText("Searching for edges", pass + 1, passes).c_str());
    const bool odd = (pass & 1) != 0;
    // Mode 3 alternates from pass to pass: four passes search in directions 0, 1, 0, 1. The other
    // modes keep one direction throughout.
    const int direction = mode == 1 ? 0 : mode == 2 ? 1 : mode == 3 ? (odd ? 1 : 0) : 2;
    const auto map = EdgeSearch(destination, rect, threshold, direction, &ForwardProgressOps);
    // The averages read this copy, taken anew for each pass; read from the destination, they would
    // mix in pixels the same pass has already smoothed.
    if (!map || !snapshot.Copy(destination)) return 1;
    ForwardText(PassText("Smoothing edges", pass + 1, passes).c_str());
    ForwardSetRange(rect.top, rect.bottom);
    // Mode 3 smooths across the direction of its pass's search: columns after a row search.
    const bool columns = mode == 2 || (mode == 3 && !odd);
    // The outermost rows and columns of the rectangle are left out, so that the neighbours read
    // below stay inside it: rows 0 to 100, end exclusive, smooth 1 to 98.
    for (int y = rect.top + 1; y <= rect.bottom - 2; ++y) {
      if (y % 10 == 0 && !ForwardStep(y)) return 0;
      // The map holds one cell per pixel of the rectangle, not of the picture, hence the
      // subtraction of top here and of left below.
      const uint8_t* cells = map.get() + static_cast<size_t>(y - rect.top) * rect.Width();
      const uint8_t* above = snapshot.GetRow(y - 1);
      const uint8_t* here = snapshot.GetRow(y);
      const uint8_t* below = snapshot.GetRow(y + 1);
      uint8_t* out = destination->GetRow(y);
      for (int x = rect.left + 1; x <= rect.right - 2; ++x) {
        if (cells[x - rect.left] == 0) continue;
        const int i = 3 * x;
        // c counts bytes, so c - 3 and c + 3 are the same channel of the pixels to the left and
        // right.
        for (int c = i; c < i + 3; ++c) {
          int value;
          if (mode == 4) value = (here[c - 3] + here[c + 3] + here[c] + above[c] + below[c]) / 5;
          else if (columns) value = (above[c] + here[c] + below[c]) / 3;
          else value = (here[c - 3] + here[c] + here[c + 3]) / 3;
          out[c] = static_cast<uint8_t>(value);
        }
      }
    }
  }
  return 1;
}

int TraceEdgesRun(const FilterParams* params) { return RunMatrix(params, 3, kTraceEdges); }

// Options 1 to 4 are read by RunMatrix for channels and wrapping; the matrix is chosen from 6 and
// 7, with the 5 by 5 one when neither is on.
int EdgeEnhanceRun(const FilterParams* params) {
  if (OptionValue(params, 6)) return RunMatrix(params, 3, kEnhanceSmall);
  if (OptionValue(params, 7)) return RunMatrix(params, 3, kEnhanceMedium);
  return RunMatrix(params, 5, kEnhanceHuge);
}
