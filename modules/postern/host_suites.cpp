/*
 * Answers the calls a plug-in makes back into the host while its filter runs. FillHostSuites
 * writes the addresses of static tables and routines into the filter record, and from then on the
 * plug-in calls them directly. Memory blocks and handles stand on their own, while the colour and
 * property routines read the run in progress through RunContext, and interpolation reads it
 * through CurrentFilterRecord. Colours of any accepted space pass through 8-bit red, green, blue
 * on their way to the space asked for. The tables and the error text are shared by all runs, so
 * the text is cleared each time a record is filled.
 */
#include "modules/postern/host_suites.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "modules/filtercommon/filter_write_back.h"
#include "modules/postern/filter_run.h"
#include "picture/picture.h"

namespace {

// A moveable block: the handle stays while its block is resized.
struct HandleBlock {
  // HandleNew, HandleSetSize and HandleDispose manage this block with the C heap; it is at least
  // one byte long even when size is 0.
  void* data = nullptr;
  int32_t size = 0;
};

// The id is the block's own address, so locking merely returns it. Size 0 still gets one zeroed
// byte, which keeps a null id for failure alone; a negative size is answered as out of memory.
int16_t BufferAllocate(int32_t size, PsBufferId* id) {
  void* block = size >= 0 ? std::calloc(static_cast<size_t>(std::max(size, 1)), 1) : nullptr;
  if (id != nullptr) *id = block;
  return block != nullptr ? kPsNoError : kPsMemoryFull;
}
void* BufferLock(PsBufferId id, uint8_t) { return id; }
void BufferUnlock(PsBufferId) {}
// Buffers are not tracked as handles are: the id goes straight to free, so it must come from
// BufferAllocate and be freed once. Null is allowed.
void BufferFree(PsBufferId id) { std::free(id); }
// A fixed answer of 1 GiB; nothing is measured.
int32_t BufferSpace() { return 0x40000000; }

// The handles the suite has made and not yet disposed: only these are ever freed, so a handle disposed
// twice, or one the suite never made, does no harm.
std::unordered_set<HandleBlock*> gLiveHandles;

PsHandle HandleNew(int32_t size) {
  if (size < 0) return nullptr;
  // Both allocations report lack of memory as null, and the half-made handle is deleted if its
  // block can't be had.
  auto* handle = new (std::nothrow) HandleBlock;
  if (handle == nullptr) return nullptr;
  handle->data = std::calloc(static_cast<size_t>(std::max(size, 1)), 1);
  if (handle->data == nullptr) {
    delete handle;
    return nullptr;
  }
  handle->size = size;
  gLiveHandles.insert(handle);
  return handle;
}
void HandleDispose(PsHandle handle) {
  auto* block = static_cast<HandleBlock*>(handle);
  // The set compares addresses only, so an unknown or already freed pointer is turned away here
  // before anything is read through it.
  if (gLiveHandles.erase(block) == 0) return;
  std::free(block->data);
  delete block;
}
int32_t HandleGetSize(PsHandle handle) { return handle != nullptr ? static_cast<HandleBlock*>(handle)->size : 0; }
int16_t HandleSetSize(PsHandle handle, int32_t size) {
  auto* block = static_cast<HandleBlock*>(handle);
  if (block == nullptr || size < 0) return kPsMemoryFull;
  // The old block stays in the handle until realloc has succeeded, so a failed resize loses
  // nothing. Asking for at least one byte avoids realloc with size 0, which may free the block.
  void* resized = std::realloc(block->data, static_cast<size_t>(std::max(size, 1)));
  if (resized == nullptr) return kPsMemoryFull;
  // realloc leaves added bytes undefined; they are zeroed to match HandleNew. Growing from 4 to 10
  // clears bytes 4 to 9.
  if (size > block->size) std::memset(static_cast<uint8_t*>(resized) + block->size, 0, static_cast<size_t>(size - block->size));
  block->data = resized;
  block->size = size;
  return kPsNoError;
}
// The address holds until the next HandleSetSize, which may move the block, or HandleDispose.
// Locks are not counted, so unlocking has nothing to do.
void* HandleLock(PsHandle handle, uint8_t) { return handle != nullptr ? static_cast<HandleBlock*>(handle)->data : nullptr; }
void HandleUnlock(PsHandle) {}
void HandleRecoverSpace(int32_t) {}

int16_t ResourceCount(uint32_t) { return 0; }
PsHandle ResourceGet(uint32_t, int16_t) { return nullptr; }
void ResourceDelete(uint32_t, int16_t) {}
// Answers 0 but keeps nothing, so ResourceCount still says 0 afterwards.
int16_t ResourceAdd(uint32_t, PsHandle) { return 0; }

int16_t SetProperty(uint32_t, uint32_t, int32_t, intptr_t, PsHandle) { return 0; }
int16_t ChannelPort(void*, void*, void*) { return 0; }

// In each suite table the second number is the count of routines that follow it; adding a routine
// means changing both.
PsBufferSuite gBufferSuite{2, 5, BufferAllocate, BufferLock, BufferUnlock, BufferFree, BufferSpace};
PsResourceSuite gResourceSuite{3, 4, ResourceCount, ResourceGet, ResourceDelete, ResourceAdd};
PsHandleSuite gHandleSuite{1, 7, HandleNew, HandleDispose, HandleGetSize, HandleSetSize, HandleLock, HandleUnlock, HandleRecoverSpace};
PsImageServicesSuite gImageServices{1, 2, Interpolate1D, Interpolate2D};
PsPropertySuite gPropertySuite{1, 2, GetProperty, SetProperty};
PsChannelPortsSuite gChannelPorts{1, 3, {ChannelPort, ChannelPort, ChannelPort}};
void* gWriteRoutines[17] = {};
void* gReadRoutines[19] = {};
PsDescriptorParameters gDescriptor{0, 0, 1, 0, nullptr, gWriteRoutines, gReadRoutines};
char gErrorText[256] = {};

// A plane given inside the run's input or output buffer, after its first byte, is read from that
// buffer's first byte.
void Rebase(PsImagePlane* plane, void* buffer, int32_t rowBytes, int rows) {
  auto* start = static_cast<uint8_t*>(buffer);
  auto* at = static_cast<uint8_t*>(plane->data);
  // Strictly after the start and before the end: with 60 row bytes and 4 rows, offsets 1 to 239
  // move back to 0. A plane in other memory keeps its pointer. The wide cast keeps the product
  // from overflowing int.
  if (start != nullptr && at > start && at < start + static_cast<ptrdiff_t>(rowBytes) * rows) plane->data = start;
}

uint8_t* PixelAt(const PsImagePlane* plane, int x, int y) {
  // The bounds give the coordinates of the plane's first pixel, which need not be 0: with left 2
  // and 3 column bytes, x = 4 lies 6 bytes into the row. Nothing is checked here, so callers clamp
  // x and y first.
  return static_cast<uint8_t*>(plane->data) + static_cast<ptrdiff_t>(x - plane->bounds.left) * plane->columnBytes +
         static_cast<ptrdiff_t>(y - plane->bounds.top) * plane->rowBytes;
}

// The three or four channel values of a source pixel; grey planes give their one byte three times.
int Channels(const PsImagePlane* plane, int x, int y, double* out) {
  // The out array needs room for four values, and the returned count says how many were set.
  const uint8_t* at = PixelAt(plane, x, y);
  if (plane->columnBytes == 1) {
    out[0] = out[1] = out[2] = at[0];
    return 3;
  }
  const int count = plane->columnBytes == 4 ? 4 : 3;
  for (int c = 0; c < count; ++c) out[c] = at[c];
  return count;
}

void Store(const PsImagePlane* destination, int x, int y, const double* values, int count) {
  // A position outside the destination lands on its nearest edge pixel, which keeps the write
  // inside the plane. The bounds must not be empty, as std::clamp needs its low end at or below
  // its high end; ValidPlane sees to that.
  x = std::clamp<int>(x, destination->bounds.left, destination->bounds.right - 1);
  y = std::clamp<int>(y, destination->bounds.top, destination->bounds.bottom - 1);
  uint8_t* at = PixelAt(destination, x, y);
  if (destination->columnBytes == 1) {
    // A one-byte plane gets the mean of the first three values: 10, 20 and 33 store 21.
    at[0] = static_cast<uint8_t>((static_cast<int>(values[0]) + static_cast<int>(values[1]) + static_cast<int>(values[2])) / 3);
    return;
  }
  if (destination->columnBytes != 3 && destination->columnBytes != 4) return;
  // Three values going into a four-byte pixel leave its fourth byte as it was.
  const int channels = std::min(count, static_cast<int>(destination->columnBytes));
  for (int c = 0; c < channels; ++c) at[c] = static_cast<uint8_t>(std::clamp(values[c], 0.0, 255.0));
}

// Interpolation clamps to right - 1 and bottom - 1, so a plane without width or height has to be
// refused before any pixel is touched.
bool ValidPlane(const PsImagePlane* plane) {
  return plane != nullptr && plane->data != nullptr && plane->bounds.right > plane->bounds.left &&
         plane->bounds.bottom > plane->bounds.top;
}

void PrepareInterpolation(PsImagePlane* source, PsImagePlane* destination) {
  const PsFilterRecord* record = CurrentFilterRecord();
  // Outside a run there are no record buffers to compare with, and the planes are used as given.
  // During a run the caller's own plane records may be changed.
  if (record == nullptr) return;
  Rebase(source, record->inData, record->inRowBytes, record->inRect.bottom - record->inRect.top);
  Rebase(destination, record->outData, record->outRowBytes, record->outRect.bottom - record->outRect.top);
}

// Hue 0..360, saturation and brightness 0..100 to RGB over the six-sector wheel.
void HsbToRgb(int hue, int saturation, int brightness, uint8_t* rgb) {
  if (brightness == 0) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  // White is the start and also the answer for saturation 0, where the hue has no effect.
  int pure[3] = {255, 255, 255};
  if (saturation != 0) {
    static constexpr int kWheel[7][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};
    // Each sector spans 60 degrees and blends two neighbouring wheel colours. Hue 90 is 30 degrees
    // into sector 1, yellow to green, giving 128, 255, 0. Hue 360 would be sector 6, so it is held
    // in sector 5, whose far end is red again.
    const int sector = std::min(hue / 60, 5);
    for (int c = 0; c < 3; ++c)
      pure[c] = kWheel[sector][c] + (hue - sector * 60) * (kWheel[sector + 1][c] - kWheel[sector][c]) / 60;
  }
  for (int c = 0; c < 3; ++c) {
    int value = pure[c];
    // Saturation pulls the value towards 255 first, then brightness scales the result towards 0;
    // swapping the two would tint dark colours differently. A value of 0 at saturation 50 becomes
    // 128, and brightness 50 then makes it 64.
    if (saturation < 100) value = 255 + (value - 255) * saturation / 100;
    if (brightness < 100) value = value * brightness / 100;
    rgb[c] = static_cast<uint8_t>(value);
  }
}

// Rounds the component's percentage to the nearest ten: 128 is about 50 percent and gives step 5.
// 255 would reach 10 and is held at 9, the last step.
int CmykStep(uint16_t component) { return std::clamp(static_cast<int>((component / 255.0 * 100 + 5) * 0.1), 0, 9); }

}  // namespace

void CmykToRgb(const uint16_t* cmyk, uint8_t* rgb) {
  // 0 is full ink: each ink step leaves step / 9 of the light.
  const double light = CmykStep(cmyk[3]) / 9.0;
  // With c, m and y at 255 and k at 128, light is 5 / 9 and each channel becomes 142. A k step of
  // 0 gives black whatever the other three are.
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(std::lround(255 * light * CmykStep(cmyk[c]) / 9.0));
}

void RgbToCmyk(const uint8_t* rgb, uint16_t* cmyk) {
  // The colour's cell: 26 steps of 10 a channel, each step clamped to 0..25.
  double channel[3];
  // 255 rounds to step 26; without the clamp its light would exceed 1 and k would pass 255.
  for (int c = 0; c < 3; ++c) channel[c] = std::clamp((rgb[c] + 5) / 10, 0, 25) * 10 / 250.0;
  // The brightest channel becomes k and the others are stored relative to it: 200, 40, 0 gives
  // 255, 51, 0 with k 204. Black has light 0, and the test below avoids dividing by it.
  const double light = std::max({channel[0], channel[1], channel[2]});
  for (int c = 0; c < 3; ++c) cmyk[c] = static_cast<uint16_t>(std::lround(light > 0 ? 255 * channel[c] / light : 0));
  cmyk[3] = static_cast<uint16_t>(std::lround(255 * light));
}

int16_t GetProperty(uint32_t, uint32_t key, int32_t index, intptr_t* simple, PsHandle* complex) {
  // Both answers are cleared first, so a key without a case returns 0 and null instead of what the
  // caller had there. Either pointer may be null.
  if (simple != nullptr) *simple = 0;
  if (complex != nullptr) *complex = nullptr;
  static const char* const kChannelNames[] = {"Red", "Green", "Blue"};
  static const char kUndefined[] = "Undefined";
  static const char kZero[] = "0";
  switch (key) {
    case PS_FOURCC('c', 'l', 'p', 'a'):
    case PS_FOURCC('t', 'g', 'p', 'a'):
    case PS_FOURCC('w', 'k', 'p', 'a'):
      if (simple != nullptr) *simple = -1;
      break;
    case PS_FOURCC('i', 'n', 't', 'p'):
      if (simple != nullptr) *simple = RunContext().interpolation;
      break;
    case PS_FOURCC('m', 'o', 'd', 'e'):
    case PS_FOURCC('n', 'u', 'c', 'h'):
    case PS_FOURCC('n', 'u', 'p', 'a'):
      if (simple != nullptr) *simple = 3;
      break;
    case PS_FOURCC('n', 'm', 'c', 'h'):
    case PS_FOURCC('n', 'm', 'p', 'a'):
      // The answer is the address of static text, not a handle from HandleNew, so it must not be
      // resized or freed. HandleDispose ignores it because it isn't in the live set.
      if (complex != nullptr) *complex = const_cast<char*>(index >= 0 && index < 3 ? kChannelNames[index] : kUndefined);
      break;
    case PS_FOURCC('s', 's', 't', 'r'):
      if (complex != nullptr) *complex = const_cast<char*>(kZero);
      break;
    default: break;  // grmj, grmn, rorH, rorV, rulr answer 0; iclr and the rest nothing
  }
  return 0;
}

int16_t ColorServices(PsColorServicesInfo* info) {
  if (info == nullptr) return kPsColorUnsupported;
  uint8_t rgb[3] = {0, 0, 0};
  // Input and output share the components array, so the colour is first taken into rgb and written
  // back only at the end.
  const uint16_t* in = info->components;
  switch (info->sourceSpace) {
    case kPsSpaceRgb:
      for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(in[c]);
      break;
    case kPsSpaceHsb:
    case kPsSpaceHsl:
      // Saturation and brightness arrive as 0 to 255 and are turned into percent: 128 becomes 50,
      // which HsbToRgb makes 127 for a grey.
      HsbToRgb(std::min<int>(in[0], 360), std::min(static_cast<int>(in[1] * (1.0 / 255) * 100), 100),
               std::min(static_cast<int>(in[2] * (1.0 / 255) * 100), 100), rgb);
      break;
    case kPsSpaceCmyk: CmykToRgb(in, rgb); break;
    case kPsSpaceGray: rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(in[0]); break;
    case kPsSpaceLab:
    case kPsSpaceXyz: return kPsColorUnsupported;
    default: break;
  }
  const PlugInRunContext& run = RunContext();
  switch (info->selector) {
    case kPsColorChoose:
      // The picker gets the converted colour to start from; without a picker that colour is itself
      // the answer.
      if (run.pickColor) run.pickColor(rgb);
      break;
    case kPsColorConvert: break;
    case kPsColorSamplePoint: {
      const auto* point = static_cast<const PsPoint*>(info->selectorParameter);
      // The input colour is dropped: a point outside the work picture, or no work picture, answers
      // black. Picture pixels lie blue, green, red and are turned round below.
      rgb[0] = rgb[1] = rgb[2] = 0;
      if (point != nullptr && run.work != nullptr && point->h >= 0 && point->v >= 0 && point->h < run.work->GetWidth() &&
          point->v < run.work->GetHeight()) {
        const uint8_t* pixel = run.work->GetRow(point->v) + 3 * point->h;
        rgb[0] = pixel[2], rgb[1] = pixel[1], rgb[2] = pixel[0];
      }
      break;
    }
    case kPsColorSpecial: {
      // The parameter holds the number 0 or 1 itself here, not an address, and must not be
      // followed.
      const intptr_t which = reinterpret_cast<intptr_t>(info->selectorParameter);
      const uint8_t* colour = which == 0 ? run.foreground : which == 1 ? run.background : nullptr;
      if (which != 0 && which != 1) return kPsColorUnsupported;
      const uint8_t fallback = which == 0 ? 255 : 0;
      // The run's colours are stored blue first, hence 2 - c. When the run has none, the
      // foreground answers white and the background black.
      for (int c = 0; c < 3; ++c) rgb[c] = colour != nullptr ? colour[2 - c] : fallback;
      break;
    }
    default: return kPsColorUnsupported;
  }
  uint16_t* out = info->components;
  switch (info->resultSpace) {
    case kPsSpaceChosen:
    case kPsSpaceRgb:
      for (int c = 0; c < 3; ++c) out[c] = rgb[c];
      // Tells the plug-in which space the components are now in, since it left the choice open.
      info->resultSpace = kPsSpaceRgb;
      return 0;
    case kPsSpaceHsb:
    case kPsSpaceHsl: {
      const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
      const double high = std::max({r, g, b}), low = std::min({r, g, b});
      const double saturation = high == 0 ? 0 : (high - low) / high;
      // A grey has no hue; the -1 is stored as 65535, which the input side caps at 360.
      double hue = -1;
      if (saturation != 0) {
        const double span = high - low;
        hue = high == r ? (g - b) / span : high == g ? 2 + (b - r) / span : 4 + (r - g) / span;
        hue *= 60;
        // Reds leaning to blue come out negative: 255, 0, 128 gives about -30 and ends as 329.
        if (hue < 0) hue += 360;
      }
      out[0] = static_cast<uint16_t>(static_cast<int>(hue));
      out[1] = static_cast<uint16_t>(saturation * 255);
      out[2] = static_cast<uint16_t>(high * 255);
      return 0;
    }
    case kPsSpaceCmyk: RgbToCmyk(rgb, out); return 0;
    case kPsSpaceGray: out[0] = static_cast<uint16_t>((rgb[0] + rgb[1] + rgb[2]) / 3); return 0;
    default: return kPsColorUnsupported;
  }
}

int16_t Interpolate1D(PsImagePlane* source, PsImagePlane* destination, PsRect* area, PsFixed* coordinates, int16_t) {
  if (!ValidPlane(source) || !ValidPlane(destination) || area == nullptr || coordinates == nullptr) return 0;
  PrepareInterpolation(source, destination);
  const int width = area->right - area->left;
  for (int y = area->top; y < area->bottom; ++y)
    for (int x = area->left; x < area->right; ++x) {
      // Coordinates are 16.16 fixed point, one per pixel, counted row by row from the area's top
      // left corner. Each is a horizontal source position; the row is the pixel's own y.
      const double position = coordinates[(y - area->top) * width + (x - area->left)] / 65536.0;
      // floor, unlike a cast, keeps the fraction between 0 and 1 for negative positions too: -0.5
      // gives -1 and 0.5.
      const int k = static_cast<int>(std::floor(position));
      const int row = std::clamp<int>(y, source->bounds.top, source->bounds.bottom - 1);
      double first[4], second[4], result[4];
      const int count = Channels(source, std::clamp<int>(k, source->bounds.left, source->bounds.right - 1), row, first);
      Channels(source, std::clamp<int>(k + 1, source->bounds.left, source->bounds.right - 1), row, second);
      // At position 2.25, neighbours of 100 and 200 give 125. Beyond an edge both reads hit the
      // same pixel, so its value is repeated.
      for (int c = 0; c < count; ++c) result[c] = std::trunc(first[c] + (second[c] - first[c]) * (position - k));
      Store(destination, x, y, result, count);
    }
  return 0;
}

int16_t Interpolate2D(PsImagePlane* source, PsImagePlane* destination, PsRect* area, PsFixed* coordinates, int16_t method) {
  if (method == 0 || !ValidPlane(source) || !ValidPlane(destination) || area == nullptr || coordinates == nullptr) return 0;
  PrepareInterpolation(source, destination);
  const int width = area->right - area->left;
  const auto clampX = [&](int x) { return std::clamp<int>(x, source->bounds.left, source->bounds.right - 1); };
  const auto clampY = [&](int y) { return std::clamp<int>(y, source->bounds.top, source->bounds.bottom - 1); };
  for (int y = area->top; y < area->bottom; ++y)
    for (int x = area->left; x < area->right; ++x) {
      // Two numbers a pixel, the vertical position before the horizontal one; 0x8000 is 0.5.
      const PsFixed* pair = coordinates + 2 * ((y - area->top) * width + (x - area->left));
      const double v = pair[0] / 65536.0, h = pair[1] / 65536.0;
      const int row = static_cast<int>(std::floor(v)), column = static_cast<int>(std::floor(h));
      // Unlike Interpolate1D, a position outside the source leaves the destination pixel
      // untouched. Inside, only the right and lower neighbours can cross an edge, and clamping
      // repeats the last column or row for them.
      if (column < source->bounds.left || column >= source->bounds.right || row < source->bounds.top ||
          row >= source->bounds.bottom)
        continue;
      const double fx = h - column, fy = v - row;
      double p00[4], p01[4], p10[4], p11[4], result[4];
      const int count = Channels(source, clampX(column), clampY(row), p00);
      Channels(source, clampX(column + 1), clampY(row), p01);
      Channels(source, clampX(column), clampY(row + 1), p10);
      Channels(source, clampX(column + 1), clampY(row + 1), p11);
      for (int c = 0; c < count; ++c) {
        // The same bilinear mix is worked out in both orders and averaged before the fraction is
        // cut. In the middle of 0, 100, 100 and 200 both give 100.
        const double rowsFirst = (p00[c] + (p01[c] - p00[c]) * fx) * (1 - fy) + (p10[c] + (p11[c] - p10[c]) * fx) * fy;
        const double columnsFirst = (p00[c] + (p10[c] - p00[c]) * fy) * (1 - fx) + (p01[c] + (p11[c] - p01[c]) * fy) * fx;
        result[c] = std::trunc((rowsFirst + columnsFirst) / 2);
      }
      Store(destination, x, y, result, count);
    }
  return 0;
}

int16_t DisplayPixels(const PsPixelMap* source, const PsLongRect* area, int32_t row, int32_t column, void* context) {
  if (source == nullptr || area == nullptr || source->baseAddress == nullptr) return 0;
  const int width = area->right - area->left, height = area->bottom - area->top;
  // Limits the size before the picture is created, and accepts image mode 3 only.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide || source->imageMode != 3) return 0;
  CPicture shown;
  if (shown.Create(width, height) == 0) return 0;
  // Four-byte pixels are blended over this checker in the loop below, so it has to be drawn first.
  if (source->columnBytes == 4) FillPreviewChecker(&shown, nullptr, nullptr);
  const auto* base = static_cast<const uint8_t*>(source->baseAddress);
  for (int r = 0; r < height; ++r) {
    // The area is in the same coordinates as the map's bounds, so their top and left are taken off
    // to find the first byte.
    const uint8_t* from = base + static_cast<ptrdiff_t>(area->top + r - source->bounds.top) * source->rowBytes +
                          static_cast<ptrdiff_t>(area->left - source->bounds.left) * source->columnBytes;
    uint8_t* to = shown.GetRow(r);
    for (int c = 0; c < width; ++c, from += source->columnBytes, to += 3) {
      for (int channel = 0; channel < 3; ++channel) {
        // The source is red first and the picture blue first, hence 2 - channel. With a fourth
        // byte of 128, a source of 200 over a checker of 100 gives 150.
        const int src = from[channel];
        uint8_t& dst = to[2 - channel];
        dst = source->columnBytes == 4 ? static_cast<uint8_t>(std::min(255, (from[3] * (src - dst) + dst * 256) >> 8))
                                       : static_cast<uint8_t>(src);
      }
    }
  }
  if (auto* painter = static_cast<QPainter*>(context)) {
    QImage image(width, height, QImage::Format_BGR888);
    // Copied row by row because QImage pads its rows to four bytes: a width of 5 has 15 bytes of
    // pixels in a row of 16.
    for (int r = 0; r < height; ++r) std::memcpy(image.scanLine(r), shown.GetRow(r), 3 * static_cast<size_t>(width));
    painter->drawImage(QPoint(column, row), image);
  }
  return 0;
}

void ReleaseHostHandle(PsHandle handle) { HandleDispose(handle); }

void FillHostSuites(PsFilterRecord& record) {
  record.bufferProcs = &gBufferSuite;
  record.resourceProcs = &gResourceSuite;
  record.displayPixels = DisplayPixels;
  record.handleProcs = &gHandleSuite;
  record.getProperty = GetProperty;
  record.colorServices = ColorServices;
  record.imageServicesProcs = &gImageServices;
  record.propertyProcs = &gPropertySuite;
  record.descriptorParameters = &gDescriptor;
  // Keeps a message left by an earlier run from being read as this run's.
  gErrorText[0] = '\0';
  record.errorText = gErrorText;
  record.channelPortProcs = &gChannelPorts;
}
