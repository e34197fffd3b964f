/*
 * Drives a SANE scanner from listing the devices to a finished 24-bit DIB. The session brackets
 * the library between sane_init and sane_exit, so it has to outlive the scanners opened under it.
 * The mode and resolution methods look their option up afresh on each call and use it only while
 * it is active. Scan reads frame after frame, line by line, into one top-down BGR buffer that the
 * passes share, and converts that buffer at the end. The atomic cancel flag lets another thread
 * stop the loop, which polls it between reads.
 */
#include "app/twain_manager/sane_scanner.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Bounds both sides, so the largest DIB has 96000 * 32000 = 3072000000 bytes of pixels, which
// still fits the header's 32-bit size field.
constexpr int kMaxSide = 32000;
// A backend that keeps answering "no data yet" this often in a row has stopped sending.
constexpr int kMaxEmptyReads = 100000;

// DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
size_t DibStride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

void PutLe16(uint8_t* at, unsigned value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Bytes one line of the frame needs at least.
size_t LineBytes(const SANE_Parameters& parameters) {
  const size_t samples = static_cast<size_t>(parameters.pixels_per_line) * (parameters.format == SANE_FRAME_RGB ? 3 : 1);
  // Rounds up to whole bytes: 10 grey pixels of 1 bit need (10 + 7) / 8 = 2 bytes, 10 RGB pixels
  // of 8 bits need 30.
  return (samples * static_cast<size_t>(parameters.depth) + 7) / 8;
}

// The 8-bit value of sample `index` of a line: 1-bit samples are 0 or 255, 16-bit ones keep their high byte.
uint8_t Sample(const uint8_t* line, size_t index, int depth) {
  if (depth == 8) return line[index];
  if (depth == 16) {
    uint16_t value;
    // SANE delivers 16-bit samples in the machine's own byte order, so the value is read as a
    // native integer; memcpy avoids an unaligned access.
    std::memcpy(&value, line + 2 * index, 2);
    return static_cast<uint8_t>(value >> 8);
  }
  // The leftmost pixel is the highest bit: sample 0 is bit 7 of the first byte, sample 10 is bit 5
  // of the second.
  return (line[index / 8] >> (7 - index % 8) & 1) ? 255 : 0;
}

// Stores one line of a frame into a top-down BGR row.
void StoreLine(const SANE_Parameters& parameters, const uint8_t* line, uint8_t* bgr) {
  const int width = parameters.pixels_per_line;
  const int depth = parameters.depth;
  switch (parameters.format) {
    case SANE_FRAME_GRAY:
      for (int x = 0; x < width; ++x) {
        uint8_t value = Sample(line, static_cast<size_t>(x), depth);
        if (depth == 1) value = static_cast<uint8_t>(255 - value);  // a set bit is black in line art
        bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = value;
      }
      return;
    case SANE_FRAME_RGB:
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) bgr[3 * x + 2 - c] = Sample(line, 3 * static_cast<size_t>(x) + c, depth);
      return;
    case SANE_FRAME_RED:
    case SANE_FRAME_GREEN:
    case SANE_FRAME_BLUE: {
      // Offsets within a BGR pixel. A single-colour pass writes just its own byte and leaves what
      // the other passes stored.
      const int channel = parameters.format == SANE_FRAME_RED ? 2 : parameters.format == SANE_FRAME_GREEN ? 1 : 0;
      for (int x = 0; x < width; ++x) bgr[3 * x + channel] = Sample(line, static_cast<size_t>(x), depth);
      return;
    }
  }
}

bool KnownFormat(SANE_Frame format) {
  return format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB || format == SANE_FRAME_RED ||
         format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

std::string StatusText(const char* what, SANE_Status status) { return std::string(what) + ": " + sane_strstatus(status) + "."; }

// The DIB of a top-down BGR image, in a block from malloc; null when out of memory.
uint8_t* MakeDib(const std::vector<uint8_t>& rows, int width, int height, int dpi, size_t* size) {
  const size_t stride = DibStride(width);
  *size = 40 + stride * static_cast<size_t>(height);
  // Zeroed memory supplies the row padding and the header fields not set below, among them
  // compression 0, which means uncompressed. The block is released with free.
  auto* dib = static_cast<uint8_t*>(std::calloc(*size, 1));
  if (dib == nullptr) return nullptr;
  PutLe32(dib, 40);
  PutLe32(dib + 4, static_cast<uint32_t>(width));
  // A positive height marks the DIB as bottom-up, which is why the copy loop below reverses the
  // rows.
  PutLe32(dib + 8, static_cast<uint32_t>(height));
  PutLe16(dib + 12, 1);
  PutLe16(dib + 14, 24);
  PutLe32(dib + 20, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
  // The header wants pixels per metre: 300 dpi / 0.0254 gives 11811.
  const auto perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
  PutLe32(dib + 24, perMetre);
  PutLe32(dib + 28, perMetre);
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  for (int y = 0; y < height; ++y)
    std::memcpy(dib + 40 + stride * static_cast<size_t>(height - 1 - y), rows.data() + rowBytes * y, rowBytes);
  return dib;
}

}  // namespace

CSaneSession::CSaneSession() {
  SANE_Int version = 0;
  started_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

CSaneSession::~CSaneSession() {
  // sane_exit is called only to match a successful sane_init.
  if (started_) sane_exit();
}

std::vector<CSaneSession::Device> CSaneSession::Devices() const {
  std::vector<Device> devices;
  const SANE_Device** list = nullptr;
  // SANE_FALSE asks for network devices as well as local ones.
  if (!started_ || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return devices;
  for (; *list != nullptr; ++list) {
    const SANE_Device& device = **list;
    std::string description = device.vendor ? device.vendor : "";
    if (device.model && *device.model) description += (description.empty() ? "" : " ") + std::string(device.model);
    // The list and its strings belong to SANE and may change with the next query, so they are
    // copied into strings of our own.
    devices.push_back({device.name ? device.name : "", description});
  }
  return devices;
}

CSaneScanner::~CSaneScanner() { Close(); }

bool CSaneScanner::Open(const std::string& name) {
  // A scanner object holds one device at a time; the previous one is closed even when the new one
  // then fails to open.
  Close();
  const SANE_Status status = sane_open(name.c_str(), &handle_);
  if (status != SANE_STATUS_GOOD) {
    handle_ = nullptr;
    error_ = "The scanner \"" + name + "\" could not be opened: " + sane_strstatus(status) + ".";
    return false;
  }
  name_ = name;
  error_.clear();
  return true;
}

void CSaneScanner::Close() {
  if (handle_ != nullptr) sane_close(handle_);
  // Clearing the handle makes a second Close harmless, such as the one from the destructor, and
  // makes FindOption return -1.
  handle_ = nullptr;
}

int CSaneScanner::FindOption(const char* name) const {
  if (handle_ == nullptr) return -1;
  // Option 0 holds the number of options, so the search starts at 1 and ends at the first index
  // without a descriptor.
  for (int index = 1;; ++index) {
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
    if (option == nullptr) return -1;
    // An inactive option counts as absent, since its value cannot be read or set in the device's
    // current state.
    if (option->name != nullptr && std::strcmp(option->name, name) == 0 && SANE_OPTION_IS_ACTIVE(option->cap)) return index;
  }
}

std::vector<std::string> CSaneScanner::Modes() const {
  std::vector<std::string> modes;
  const int index = FindOption(SANE_NAME_SCAN_MODE);
  if (index < 0) return modes;
  const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
  // Only a string list can be offered as choices; an option with another constraint yields an
  // empty result.
  if (option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST) return modes;
  for (const SANE_String_Const* entry = option->constraint.string_list; *entry != nullptr; ++entry) modes.emplace_back(*entry);
  return modes;
}

std::string CSaneScanner::Mode() const {
  const int index = FindOption(SANE_NAME_SCAN_MODE);
  if (index < 0) return {};
  const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
  if (option->type != SANE_TYPE_STRING || option->size <= 0) return {};
  // The extra zero byte ends the string even if the backend fills the whole option size.
  std::vector<char> value(static_cast<size_t>(option->size) + 1, '\0');
  if (sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD) return {};
  return value.data();
}

bool CSaneScanner::SetMode(const std::string& mode) {
  const int index = FindOption(SANE_NAME_SCAN_MODE);
  if (index < 0) return false;
  const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
  // The option size includes the terminating zero, so a size of 6 takes at most 5 characters.
  if (option->size <= 0 || mode.size() >= static_cast<size_t>(option->size)) return false;
  // SANE may read or write back as many bytes as the option's size, so the buffer has that full
  // size and not just the text's length.
  std::vector<char> value(static_cast<size_t>(option->size), '\0');
  std::memcpy(value.data(), mode.data(), mode.size());
  return sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD;
}

namespace {

int ToDpi(const SANE_Option_Descriptor* option, SANE_Word value) {
  // SANE_FIXED values are 16.16 fixed point and are rounded to whole dpi; integer options are in
  // dpi already.
  return option->type == SANE_TYPE_FIXED ? static_cast<int>(std::lround(SANE_UNFIX(value))) : value;
}

// The lowest (sign -1) or highest (sign 1) resolution the option allows.
int ResolutionBound(const SANE_Option_Descriptor* option, int sign) {
  if (option->constraint_type == SANE_CONSTRAINT_RANGE)
    return ToDpi(option, sign < 0 ? option->constraint.range->min : option->constraint.range->max);
  if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    const SANE_Word* list = option->constraint.word_list;
    int best = 0;
    // The first word of a SANE word list is its count. For {3, 75, 150, 300} the loop looks at the
    // last three, and the first of them seeds the result.
    for (int i = 1; i <= list[0]; ++i) {
      const int dpi = ToDpi(option, list[i]);
      if (i == 1 || (sign < 0 ? dpi < best : dpi > best)) best = dpi;
    }
    return best;
  }
  // Without a constraint the device names no limits, so this wide range stands in.
  return sign < 0 ? 1 : 9600;
}

}  // namespace

int CSaneScanner::MinResolution() const {
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION);
  return index < 0 ? 0 : ResolutionBound(sane_get_option_descriptor(handle_, index), -1);
}

int CSaneScanner::MaxResolution() const {
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION);
  return index < 0 ? 0 : ResolutionBound(sane_get_option_descriptor(handle_, index), 1);
}

int CSaneScanner::Resolution() const {
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION);
  if (index < 0) return 0;
  const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
  // The value is read into a single word, so an option of another size is refused before the
  // backend could write past it.
  if (option->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return 0;
  SANE_Word value = 0;
  if (sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD) return 0;
  return ToDpi(option, value);
}

bool CSaneScanner::SetResolution(int dpi) {
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION);
  if (index < 0) return false;
  const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
  if (option->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return false;
  // Clamping comes first, so the distances below are measured from a value within the device's own
  // limits.
  dpi = std::clamp(dpi, ResolutionBound(option, -1), ResolutionBound(option, 1));
  if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {  // the listed value nearest to the wish
    const SANE_Word* list = option->constraint.word_list;
    int nearest = dpi;
    // With 75, 150 and 300 listed, a wish of 200 gives 150. A wish of 225 is equally far from 150
    // and 300, and the strict comparison keeps the one listed earlier.
    for (int i = 1; i <= list[0]; ++i)
      if (i == 1 || std::abs(ToDpi(option, list[i]) - dpi) < std::abs(nearest - dpi)) nearest = ToDpi(option, list[i]);
    dpi = nearest;
  }
  SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
  return sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, &value, nullptr) == SANE_STATUS_GOOD;
}

// Scan does not reset the flag itself: a cancel that arrives between the start of the thread and
// the start of the scan would otherwise be lost.
void CSaneScanner::ClearCancel() { cancelRequested_ = false; }

void CSaneScanner::Cancel() { cancelRequested_ = true; }

// The result holds a DIB that the receiver must free, or a null DIB with the reason in its error
// text.
ScanResult CSaneScanner::Scan(const std::function<void(double)>& progress) {
  ScanResult result;
  if (handle_ == nullptr) {
    result.error = "No scanner is open.";
    return result;
  }
  // Resolution gives 0 when it cannot be read; at least 1 keeps the density in the DIB header
  // above zero.
  const int dpi = std::max(Resolution(), 1);
  std::vector<uint8_t> rows;  // top-down BGR
  int width = 0;
  int height = 0;
  // Shared exit for failures once a device is in use. It ends the scan with the backend, and a
  // pending cancel request takes precedence over the given text, because a read interrupted by
  // cancelling may also report an error.
  auto fail = [&](std::string text) {
    sane_cancel(handle_);
    if (cancelRequested_) {
      result.cancelled = true;
      result.error = "The scan was cancelled.";
    } else {
      result.error = std::move(text);
    }
    return result;
  };
  for (bool firstFrame = true;; firstFrame = false) {
    if (cancelRequested_) return fail({});  // asked for before the device started this frame
    // SANE wants a sane_start for each frame, so a three-pass scan comes through here three times.
    SANE_Status status = sane_start(handle_);
    if (status != SANE_STATUS_GOOD) return fail(StatusText("The scan could not start", status));
    SANE_Parameters parameters{};
    status = sane_get_parameters(handle_, &parameters);
    if (status != SANE_STATUS_GOOD) return fail(StatusText("The scanner gave no picture size", status));
    const bool depthKnown = parameters.depth == 1 || parameters.depth == 8 || parameters.depth == 16;
    // StoreLine relies on this check: a line shorter than its pixels need would make it read past
    // the line buffer.
    if (!KnownFormat(parameters.format) || !depthKnown || parameters.bytes_per_line <= 0 ||
        static_cast<size_t>(parameters.bytes_per_line) < LineBytes(parameters))
      return fail("The scanner sends pictures in a layout this program does not read.");
    // A line count of -1 means the backend does not know the height in advance, as with hand-fed
    // devices, and is accepted.
    if (parameters.pixels_per_line < 1 || parameters.pixels_per_line > kMaxSide || parameters.lines > kMaxSide ||
        parameters.lines == 0 || parameters.lines < -1)
      return fail("The scanned picture's size is outside 1 to 32000 pixels.");
    if (firstFrame) {
      width = parameters.pixels_per_line;
      if (parameters.lines > 0) rows.assign(3 * static_cast<size_t>(width) * parameters.lines, 0);
    } else if (parameters.pixels_per_line != width) {
      return fail("The scanner's frames differ in width.");
    }
    // Later passes are held to the height the first one really delivered, whatever they announce.
    const int expected = firstFrame ? parameters.lines : height;
    std::vector<uint8_t> line(static_cast<size_t>(parameters.bytes_per_line));
    size_t filled = 0;
    int row = 0;
    int emptyReads = 0;
    for (;;) {
      // Checked before each read; a read that blocks delays the cancel until it returns.
      if (cancelRequested_) return fail({});
      SANE_Int got = 0;
      // Reads may return part of a line, so each one asks for the rest: after 60 of 100 bytes the
      // next asks for 40.
      status = sane_read(handle_, line.data() + filled, static_cast<SANE_Int>(line.size() - filled), &got);
      if (status == SANE_STATUS_EOF) break;
      if (status != SANE_STATUS_GOOD) return fail(StatusText("The scan failed", status));
      // Good status without data is legal in SANE, so it is retried; the count restarts whenever
      // data arrives.
      if (got <= 0) {
        if (++emptyReads > kMaxEmptyReads) return fail("The scanner stopped sending data.");
        continue;
      }
      emptyReads = 0;
      filled += static_cast<size_t>(got);
      if (filled < line.size()) continue;
      filled = 0;
      if (expected > 0 && row >= expected) continue;  // a frame longer than announced: the extra lines are dropped
      if (row >= kMaxSide) return fail("The scanned picture's size is outside 1 to 32000 pixels.");
      const size_t rowBytes = 3 * static_cast<size_t>(width);
      // Grows the buffer a row at a time when the height was not announced. New bytes are zero, so
      // a colour that is never sent stays 0.
      if (rows.size() < rowBytes * (row + 1)) rows.resize(rowBytes * (row + 1), 0);
      StoreLine(parameters, line.data(), rows.data() + rowBytes * row);
      ++row;
      // The fraction counts rows of the current frame, so it starts over with each pass; nothing
      // is reported when the height is unknown.
      if (progress && expected > 0) progress(static_cast<double>(row) / expected);
    }
    if (firstFrame) height = row;
    // A short later pass fails as well, since the rows it lacks would miss one colour.
    if (row == 0 || (expected > 0 && row < expected)) return fail("The scan ended before the whole picture was read.");
    if (parameters.last_frame) break;
  }
  // SANE requires sane_cancel after a completed scan too; it brings the device back to idle.
  sane_cancel(handle_);
  result.dib = MakeDib(rows, width, height, dpi, &result.size);
  if (result.dib == nullptr) result.error = "There is not enough memory for the scanned picture.";
  return result;
}
