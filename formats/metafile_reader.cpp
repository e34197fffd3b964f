#include "formats/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/emf_player.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "formats/metafile_player.h"
#include "formats/wmf_player.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

struct PageSize {
  int width = 0;
  int height = 0;
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr char kPlaceableName[] = "WMF - Placeable Windows MetaFile (ALDUS)";
constexpr char kPlainName[] = "WMF - Windows MetaFile (no header)";
constexpr char kEmfName[] = "EMF - Windows Enhanced Metafile";

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  CByteReader in;
  if (!in.Open(path) || in.Length() == 0 || in.Length() > SIZE_MAX) return false;
  bytes->resize(static_cast<size_t>(in.Length()));
  return in.Read(bytes->data(), bytes->size());
}

// The picture a page of width x height pixels is drawn on. A page larger than a file of that many bytes may
// make (PictureFitsFile: its pixels bounded by the file's size, at most 32000 a side), since nothing but the
// header claims it, is drawn at the largest scale whose picture it may make, its shape kept. None for a page
// under one pixel a side.
std::optional<PageSize> FitPage(double width, double height, uint64_t fileBytes) {
  if (!(width >= 1 && height >= 1)) return std::nullopt;
  const auto scaled = [width, height](double scale) {
    return PageSize{std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
  };
  const auto fits = [fileBytes](PageSize page) {
    return PictureFitsFile(static_cast<int64_t>(std::min<uint64_t>(fileBytes, INT64_MAX)), page.width, page.height);
  };
  // The page itself, or at the scale that brings its longer side to the limit; beyond that the sides grow
  // with the scale, so the largest scale that fits lies where halving the interval below it ends.
  double high = std::min({1.0, kMaxPictureSide / width, kMaxPictureSide / height});
  if (fits(scaled(high))) return scaled(high);
  double low = 0;
  for (int step = 0; step < 64; ++step) {
    const double middle = (low + high) / 2;
    (fits(scaled(middle)) ? low : high) = middle;
  }
  return scaled(low);
}

// What a WMF file tells about itself: its kind, picture size and where its records start.
struct WmfLayout {
  bool placeable = false;
  int width = 0;
  int height = 0;
  size_t body = 0;
  MetaTransform toPicture;  // used until the records set a window
};

bool ReadWmfLayout(const std::vector<uint8_t>& file, WmfLayout* layout) {
  const uint8_t* data = file.data();
  if (file.size() >= kPlaceableHeaderSize && ReadLe32(data) == kPlaceableKey) {
    uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i) checksum ^= ReadLe16(data + 2 * i);
    if (checksum != ReadLe16(data + 20)) return false;
    // The box is signed; a box that is empty or inverted, or no units per inch, gives no picture.
    const int left = static_cast<int16_t>(ReadLe16(data + 6)), top = static_cast<int16_t>(ReadLe16(data + 8));
    const int right = static_cast<int16_t>(ReadLe16(data + 10)), bottom = static_cast<int16_t>(ReadLe16(data + 12));
    const int inch = ReadLe16(data + 14);
    if (inch == 0 || right <= left || bottom <= top) return false;
    const float width =
        static_cast<float>(right - left) / static_cast<float>(inch) * static_cast<float>(kMetafileResolution);
    const float height =
        static_cast<float>(bottom - top) / static_cast<float>(inch) * static_cast<float>(kMetafileResolution);
    const std::optional<PageSize> page = FitPage(std::trunc(width), std::trunc(height), file.size());
    if (!page) return false;
    layout->placeable = true;
    layout->width = page->width;
    layout->height = page->height;
    layout->body = kPlaceableHeaderSize;
    layout->toPicture.a = layout->width / static_cast<double>(right - left);
    layout->toPicture.d = layout->height / static_cast<double>(bottom - top);
    layout->toPicture.e = -left * layout->toPicture.a;
    layout->toPicture.f = -top * layout->toPicture.d;
    WmfPlayback count;
    return PlayWmfRecords(data + kPlaceableHeaderSize, file.size() - kPlaceableHeaderSize, nullptr, nullptr, &count);
  }
  // A plain file: memory type 1, version 0x300 and its size in words.
  if (file.size() < 18 || ReadLe16(data) != 1 || ReadLe16(data + 4) != 0x300 || ReadLe32(data + 6) != file.size() / 2)
    return false;
  // Its size is the extent of what it draws in device pixels of the display when it chooses a fixed mapping
  // mode (rounded to whole ones; those modes use no window, whenever one was set), else the first window it
  // sets, else the extent of what it draws in logical units.
  CMetafilePlayer measure(nullptr);
  measure.SetFixedModesToDevice();
  WmfPlayback playback;
  if (!PlayWmfRecords(data, file.size(), &measure, nullptr, &playback)) return false;
  double left, top, width, height;
  if (playback.window && !playback.fixedMapMode) {
    const auto& w = *playback.window;
    left = w[0], top = w[1], width = w[2], height = w[3];
  } else if (auto bounds = measure.MeasuredBounds()) {
    left = (*bounds)[0], top = (*bounds)[1], width = (*bounds)[2] - left, height = (*bounds)[3] - top;
  } else {
    return false;
  }
  const auto whole = [&](double extent) {
    return playback.fixedMapMode ? std::round(std::fabs(extent)) : std::trunc(std::fabs(extent));
  };
  const std::optional<PageSize> page = FitPage(whole(width), whole(height), file.size());
  if (!page) return false;
  layout->width = page->width;
  layout->height = page->height;
  layout->toPicture.a = layout->width / width;
  layout->toPicture.d = layout->height / height;
  layout->toPicture.e = -left * layout->toPicture.a;
  layout->toPicture.f = -top * layout->toPicture.d;
  return true;
}

}  // namespace

namespace {

int GetWmfInfoBody(const char* path, int* width, int* height, int* bits, char* name) {
  std::vector<uint8_t> file;
  WmfLayout layout;
  if (!ReadWholeFile(path, &file) || !ReadWmfLayout(file, &layout)) return 0;
  if (width) *width = layout.width;
  if (height) *height = layout.height;
  if (bits) *bits = 24;
  StoreFormatName(name, layout.placeable ? kPlaceableName : kPlainName);
  return 1;
}

}  // namespace

int GetWmfInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] { return GetWmfInfoBody(path, width, height, bits, name); });
}

namespace {

int LoadWmfFileBody(const char* path, CPicture* picture, ProgressOps* progress) {
  std::vector<uint8_t> file;
  WmfLayout layout;
  if (picture == nullptr || !ReadWholeFile(path, &file) || !ReadWmfLayout(file, &layout)) return 0;
  if (!CreateWhitePicture(picture, layout.width, layout.height)) return 0;
  CMetafilePlayer player(picture);
  player.SetDeviceToPicture(layout.toPicture);
  player.SetWindowIsFrame(layout.width, layout.height);
  if (!layout.placeable) player.SetFixedModesToDevice();
  WmfPlayback playback;
  if (!PlayWmfRecords(file.data() + layout.body, file.size() - layout.body, &player, progress, &playback)) {
    picture->Clear();  // a stopped or failed playback leaves no half-drawn page
    return 0;
  }
  picture->SetFormatName(layout.placeable ? kPlaceableName : kPlainName);
  return 1;
}

}  // namespace

int LoadWmfFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] { return LoadWmfFileBody(path, picture, progress); });
}

namespace {

int ReadEmfFileBody(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                    char* name) {
  // The probe refuses what the player would: a header that is not one, or a record that leaves the file.
  std::vector<uint8_t> file;
  EmfHeader header;
  if (!ReadWholeFile(path, &file) || !ReadEmfHeader(file.data(), file.size(), &header) ||
      !CheckEmfRecords(file.data(), file.size()))
    return 0;
  const int64_t w = static_cast<int64_t>(header.bounds[2]) - header.bounds[0];
  const int64_t h = static_cast<int64_t>(header.bounds[3]) - header.bounds[1];
  const std::optional<PageSize> page = FitPage(static_cast<double>(w), static_cast<double>(h), file.size());
  if (!page) return 0;
  if (picture == nullptr) {
    if (width) *width = page->width;
    if (height) *height = page->height;
    if (bits) *bits = 24;
    StoreFormatName(name, kEmfName);
    return 1;
  }
  if (!RenderEnhMetaFile(file.data(), file.size(), header, picture, page->width, page->height, progress)) return 0;
  picture->SetFormatName(kEmfName);
  return 1;
}

}  // namespace

int ReadEmfFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name) {
  return ReadWithoutThrowing([&] { return ReadEmfFileBody(path, picture, progress, width, height, bits, name); });
}

int LoadEmfFile(const char* path, CPicture* picture, ProgressOps* progress) {
  if (picture == nullptr) return 0;
  return ReadEmfFile(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
}

int GetEmfInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadEmfFile(path, nullptr, nullptr, width, height, bits, name);
}
