// Adaptive Blur, Speed Blur, Gaussian Blur, Radial Blur and Alpha Blur, and the alpha-driven box blur the
// last two share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/convolution.h"
#include "formats/format_table.h"
#include "picture/picture.h"
#include "picture/picture_sampling.h"
#include "picture/progress.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/glissade/glissade_filters.h"

namespace {

// Box means for a blur that works in place: rows from the top, each from the left, and every box mean taken
// over the picture as it is at that moment (pixels above and to the left already hold their new values).
// One summed-area table serves both halves: its lines down to the current row sum the new values, the lines
// below it still sum the old ones; the current row keeps prefix sums of its old values and of its values as
// they are now. 32-bit sums are exact for any box of a picture under 16 million pixels; larger pictures
// take 64-bit sums.
template <typename Sum>
class CInPlaceBoxSums {
 public:
  bool Build(CPicture* picture) {
    picture_ = picture;
    width_ = picture->GetWidth();
    const int height = picture->GetHeight();
    const size_t count = static_cast<size_t>(width_ + 1) * static_cast<size_t>(height + 1) * 3;
    try {
      sums_.assign(count, 0);
      oldRow_.assign(static_cast<size_t>(width_ + 1) * 3, 0);
      currentRow_.assign(static_cast<size_t>(width_ + 1) * 3, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int y = 0; y < height; ++y) AddLine(y + 1, picture->GetRow(y));
    return true;
  }

  // Starts row y: its old values' prefix sums, which the current ones begin as.
  void BeginRow(int y) {
    y_ = y;
    PrefixSums(picture_->GetRow(y), oldRow_.data());
    currentRow_ = oldRow_;
  }

  // Replaces pixel x of the current row by the mean of the inclusive box (x0..x1, y0..y1) around it. The
  // pixels of the row are given from the left.
  void BlurPixel(int x, int x0, int y0, int x1, int y1) {
    const Sum count = static_cast<Sum>(x1 - x0 + 1) * static_cast<Sum>(y1 - y0 + 1);
    uint8_t* pixel = picture_->GetRow(y_) + 3 * x;
    for (int c = 0; c < 3; ++c) {
      // New rows y0..y-1, then the row itself (new left of x, old from x), then old rows y+1..y1.
      const Sum above = Line(y_, x0, x1, c) - Line(y0, x0, x1, c);
      const Sum row = currentRow_[Cell(x, c)] - currentRow_[Cell(x0, c)] + oldRow_[Cell(x1 + 1, c)] - oldRow_[Cell(x, c)];
      const Sum below = Line(y1 + 1, x0, x1, c) - Line(y_ + 1, x0, x1, c);
      pixel[c] = static_cast<uint8_t>((above + row + below) / count);
      currentRow_[Cell(x + 1, c)] = currentRow_[Cell(x, c)] + pixel[c];
    }
  }

  // Ends the current row: the table's line below it now sums the new values.
  void EndRow() { AddLine(y_ + 1, picture_->GetRow(y_)); }

 private:
  size_t Cell(int x, int c) const { return 3 * static_cast<size_t>(x) + c; }
  Sum* LineAt(int line) { return &sums_[3 * static_cast<size_t>(line) * (width_ + 1)]; }
  // Sum of columns x0..x1 of the rows above the line, for one channel.
  Sum Line(int line, int x0, int x1, int c) { return LineAt(line)[Cell(x1 + 1, c)] - LineAt(line)[Cell(x0, c)]; }
  void PrefixSums(const uint8_t* row, Sum* out) const {
    for (int x = 0; x < width_; ++x)
      for (int c = 0; c < 3; ++c) out[Cell(x + 1, c)] = out[Cell(x, c)] + row[3 * x + c];
  }
  // Line `line` becomes the line above it plus the row's values.
  void AddLine(int line, const uint8_t* row) {
    PrefixSums(row, currentRow_.data());
    const Sum* above = LineAt(line - 1);
    Sum* here = LineAt(line);
    for (size_t i = 0; i < currentRow_.size(); ++i) here[i] = above[i] + currentRow_[i];
  }

  CPicture* picture_ = nullptr;
  int width_ = 0;
  int y_ = 0;
  std::vector<Sum> sums_;
  std::vector<Sum> oldRow_;
  std::vector<Sum> currentRow_;
};

// Runs `body` with in-place box sums of the picture in the width that holds its largest box exactly.
template <typename Body>
int WithBoxSums(CPicture* picture, Body body) {
  if (static_cast<uint64_t>(picture->GetWidth()) * picture->GetHeight() * 255u < (uint64_t{1} << 32)) {
    CInPlaceBoxSums<uint32_t> sums;
    return sums.Build(picture) ? body(sums) : 1;
  }
  CInPlaceBoxSums<uint64_t> sums;
  return sums.Build(picture) ? body(sums) : 1;
}

// The alpha picture of the run in progress; freed at the end of every run.
std::unique_ptr<CPicture> gAlphaPicture;

const char* FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Tries the reader of the file's extension first, then every reader in table order.
int LoadPictureByFormat(const std::string& path, CPicture* picture, ProgressOps* progress) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                              ? path.substr(dot + 1)
                              : std::string();
  const std::string examining = std::string("Examining file \"") + FileNamePart(path) + "\"...";
  ForwardText(examining.c_str());
  const std::string loading = std::string("Loading file \"") + FileNamePart(path) + "\"...";
  auto tryRow = [&](const FormatEntry& row) {
    ForwardText(loading.c_str());
    if (row.load(path.c_str(), picture, progress) == 0) return false;
    picture->SetFilePath(path.c_str());
    picture->SetFormatName(row.name);
    return true;
  };
  if (!ext.empty()) {
    const FormatEntry* row = FindFormatByExtension(ext.c_str());
    if (row != nullptr && row->load != nullptr && tryRow(*row)) return 1;
  }
  for (int i = 0; i < kFormatCount; ++i)
    if (kFormatTable[i].load != nullptr && tryRow(kFormatTable[i])) return 1;
  return 0;
}

std::unique_ptr<CPicture> LoadPictureFile(const std::string& path) {
  auto picture = std::make_unique<CPicture>();
  ProgressOps silent = SilentProgressOps;
  if (LoadPictureByFormat(path, picture.get(), &silent) == 0 || !picture->HasPixels()) return nullptr;
  return picture;
}

}  // namespace

int AdaptiveBlurRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const int threshold = AbsParameter(params, 1);
  if (threshold >= 256) return 1;
  int direction;
  if (OptionValue(params, 1)) direction = 0;
  else if (OptionValue(params, 2)) direction = 1;
  else if (OptionValue(params, 3)) direction = 2;
  else return 1;
  CPicture* source = RunSource();
  CPicture* destination = RunDestination();
  ForwardText("Searching edges...");
  const auto map = EdgeSearch(destination, rect, threshold, direction, &ForwardProgressOps);
  if (!map) return 1;
  const double ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  CConvolutionMatrix matrix;
  matrix.Set(3, 3, ones, 0, 0.0);
  ForwardText("");
  ForwardSetRange(rect.top, rect.bottom);
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    const uint8_t* cells = map.get() + static_cast<size_t>(y - rect.top) * rect.Width();
    for (int x = rect.left; x < rect.right; ++x)
      if (cells[x - rect.left] != 0) matrix.ApplyAt(source, destination, x, y);
  }
  return 1;
}

int SpeedBlurRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  // Longer walks than the largest picture's diagonal only sample outside it.
  const int distance = std::clamp(TruncatedParameter(params, 1), -2 * kMaxPictureSide, 2 * kMaxPictureSide);
  if (distance == 0) return 1;
  const double angle = static_cast<double>(ParameterValue(params, 3)) * -3.1415 * 0.0055555557;
  if (!std::isfinite(angle)) return 1;
  const CPicture* source = RunSource();
  CPicture* destination = RunDestination();
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  const double dx = 2.0 * distance * std::cos(angle);
  const double dy = 2.0 * distance * std::sin(angle);
  const int ex = static_cast<int>(std::fabs(dx));
  const int ey = static_cast<int>(std::fabs(dy));
  const bool alongX = ey <= ex;
  // The walk's steps relative to its start: whole steps along the long axis, fractional on the other.
  const double slope = alongX ? dy / ex : dx / ey;
  ForwardSetRange(rect.top, rect.bottom);
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    uint8_t* out = destination->GetRow(y);
    for (int x = rect.left; x < rect.right; ++x) {
      int sums[3] = {0, 0, 0};
      int n = 0;
      auto add = [&](int sx, int sy) {
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) return;
        const uint8_t* p = source->GetRow(sy) + 3 * sx;
        sums[0] += p[0];
        sums[1] += p[1];
        sums[2] += p[2];
        ++n;
      };
      if (alongX) {
        const int end = static_cast<int>(x + dx);
        const int step = end >= x ? 1 : -1;
        double fy = y;
        for (int sx = x; sx != end; sx += step, fy += slope) add(sx, static_cast<int>(fy));
      } else {
        const int end = static_cast<int>(y + dy);
        const int step = end >= y ? 1 : -1;
        double fx = x;
        for (int sy = y; sy != end; sy += step, fx += slope) add(static_cast<int>(fx), sy);
      }
      uint8_t* p = out + 3 * x;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sums[c] + p[c]) / (n + 1));
    }
  }
  return 1;
}

int GaussianBlurRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const int passes = AbsParameter(params, 1);
  const int size = AbsParameter(params, 3);
  if (passes == 0 || size == 0) return 1;
  CPicture* destination = RunDestination();
  const int width = destination->GetWidth();
  const int height = destination->GetHeight();
  // Boxes wider than the picture reach its edges on every side; holding the half size there keeps the sums
  // in range.
  const int half = std::min(size / 2, std::max(width, height));
  const int rows = rect.Height();
  ForwardSetRange(0, static_cast<int>(std::min<int64_t>(int64_t{rows} * passes, INT32_MAX)));
  int64_t counter = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const int result = WithBoxSums(destination, [&](auto& sums) {
      for (int y = rect.top; y < rect.bottom; ++y, ++counter) {
        if (y % 10 == 0 && !ForwardStep(static_cast<int>(std::min<int64_t>(counter, INT32_MAX)))) return 0;
        const int y0 = std::max(0, y - half), y1 = std::min(y + half, height - 1);
        sums.BeginRow(y);
        for (int x = rect.left; x < rect.right; ++x)
          sums.BlurPixel(x, std::max(0, x - half), y0, std::min(x + half, width - 1), y1);
        sums.EndRow();
      }
      return 1;
    });
    if (result == 0) return 0;
  }
  return 1;
}

int AlphaBlurKernel(const CPicture* alpha, const WorkRect& rect, int mode, int offsetX, int offsetY, int maxPasses,
                    int negative) {
  CPicture* destination = RunDestination();
  const FilterPictureOps* ops = CurrentRequest()->pictureOps;
  const int width = ops->Width();
  const int height = ops->Height();
  const int alphaWidth = alpha->GetWidth();
  const int alphaHeight = alpha->GetHeight();
  const float k = static_cast<float>(maxPasses) * 0.003921569f;
  const float sx = static_cast<float>(alphaWidth) / static_cast<float>(width);
  const float sy = static_cast<float>(alphaHeight) / static_cast<float>(height);
  return WithBoxSums(destination, [&](auto& sums) {
    ForwardSetRange(rect.top, rect.bottom);
    for (int y = rect.top; y < rect.bottom; ++y) {
      if (y % 10 == 0 && !ForwardStep(y)) return 0;
      sums.BeginRow(y);
      for (int x = rect.left; x < rect.right; ++x) {
        int ax = x + offsetX, ay = y + offsetY;
        if (mode == 0) {
          ax = static_cast<int>(sampling::KeepNear(sx * static_cast<float>(ax)));
          ay = static_cast<int>(sampling::KeepNear(sy * static_cast<float>(ay)));
        } else if (mode == 2) {
          ax = WrapIndex(ax, alphaWidth);
          ay = WrapIndex(ay, alphaHeight);
        }
        int level = 0;
        if (ax >= 0 && ay >= 0 && ax < alphaWidth && ay < alphaHeight) {
          const uint8_t* p = alpha->GetRow(ay) + 3 * ax;
          level = negative ? 765 - p[0] - p[1] - p[2] : p[0] + p[1] + p[2];
        } else if (negative) {
          level = 765;
        }
        const float s = static_cast<float>(level) * 0.33333334f * k;
        // The box reaches the same whole number of pixels on each side of the pixel; a negative Max Passes
        // gives no box at all.
        const int reach = std::clamp(static_cast<int>(s / 2.0f), 0, std::max(width, height));
        sums.BlurPixel(x, std::max(0, x - reach), std::max(0, y - reach), std::min(x + reach, width - 1),
                       std::min(y + reach, height - 1));
      }
      sums.EndRow();
    }
    return 1;
  });
}

int RadialBlurRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const double cx = TruncatedParameter(params, 1), cy = TruncatedParameter(params, 2);
  const double inner = TruncatedParameter(params, 3), outer = TruncatedParameter(params, 4);
  const int maxPasses = TruncatedParameter(params, 5);
  CPicture* destination = RunDestination();
  CPicture mask;
  if (!mask.Create(destination->GetWidth(), destination->GetHeight())) return 1;
  ForwardText("Creating alpha mask...");
  ForwardSetRange(rect.top, rect.bottom);
  // Between the radii the grey falls from white to black; with the outer radius not beyond the inner one
  // there is no ramp, only the disc and the outside.
  const double k = outer > inner ? 255.0 / (outer - inner) : 0.0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    uint8_t* row = mask.GetRow(y);
    for (int x = rect.left; x < rect.right; ++x) {
      const double d = std::sqrt((x - cx) * (x - cx) + (cy - y) * (cy - y));
      const uint8_t grey = d <= inner ? 255 : d > outer ? 0 : static_cast<uint8_t>(255.0 - (d - inner) * k);
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
    }
  }
  ForwardText("Computing blur...");
  AlphaBlurKernel(&mask, rect, 1, 0, 0, maxPasses, 1);
  return 1;
}

int AlphaBlurRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  char path[kFilterTextSize + 1] = "";
  GetParameterText(params, 1, path, sizeof path);
  const int maxPasses = TruncatedParameter(params, 2);
  const int offsetX = TruncatedParameter(params, 3), offsetY = TruncatedParameter(params, 4);
  const int mode = OptionValue(params, 1) ? 0 : OptionValue(params, 2) ? 2 : 1;
  const int negative = OptionValue(params, 4) != 0;
  const std::string loading = std::string("Loading \"") + FileNamePart(path) + "\"...";
  ForwardText(loading.c_str());
  gAlphaPicture = LoadPictureFile(path);
  if (!gAlphaPicture) {
    // Without a picture the blur follows the picture's own brightness.
    gAlphaPicture.reset(RunDestination()->CopyRect(rect.left, rect.top, rect.right, rect.bottom));
    if (!gAlphaPicture) return 1;
  } else if (const ProgressOps* progress = CurrentRequest()->progress; progress->Spare != nullptr) {
    progress->Spare(1);
  }
  ForwardText("Computing alpha blur...");
  AlphaBlurKernel(gAlphaPicture.get(), rect, mode, offsetX, offsetY, maxPasses, negative);
  gAlphaPicture.reset();
  return 1;
}
