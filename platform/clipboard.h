// The clipboard as model code sees it: blocks of bytes under numbered formats.
//
// Standard formats keep their numbers (a device-independent bitmap is 8, a bitmap 2); named formats get
// numbers from 0xC000 up when first registered. The UI installs a backend over the desktop's clipboard;
// until then a clipboard private to the process stands in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using ClipboardFormat = unsigned;
inline constexpr ClipboardFormat kClipboardBitmap = 2;
inline constexpr ClipboardFormat kClipboardDib = 8;

// The number of a named format, the same for every call with that name in this process.
ClipboardFormat RegisterClipboardFormat(const std::string& name);
// The name a format was registered under; empty for standard or unknown numbers.
std::string ClipboardFormatName(ClipboardFormat format);

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // A session: Open, then any of the calls below, then Close, which publishes what was placed.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual void Empty() = 0;
  // Places a block; joins what the clipboard holds.
  virtual bool Set(ClipboardFormat format, const std::vector<uint8_t>& data) = 0;
  // The same with the block taken over: a backend that can keep it as it is copies nothing.
  virtual bool Take(ClipboardFormat format, std::vector<uint8_t>&& data) { return Set(format, data); }
  virtual std::optional<std::vector<uint8_t>> Get(ClipboardFormat format) = 0;
  virtual bool Has(ClipboardFormat format) = 0;
};

// A clipboard that lives inside the process.
class MemoryClipboard : public ClipboardBackend {
 public:
  bool Open() override;
  void Close() override;
  void Empty() override;
  bool Set(ClipboardFormat format, const std::vector<uint8_t>& data) override;
  // Keeps the block itself, in the room the blocks emptied left: it allocates nothing when putting back
  // what the clipboard held before.
  bool Take(ClipboardFormat format, std::vector<uint8_t>&& data) override;
  std::optional<std::vector<uint8_t>> Get(ClipboardFormat format) override;
  bool Has(ClipboardFormat format) override;

 private:
  std::vector<std::pair<ClipboardFormat, std::vector<uint8_t>>> blocks_;
  bool open_ = false;
};

// Installs the backend (null restores the process clipboard).
void InstallClipboardBackend(ClipboardBackend* backend);
ClipboardBackend& Clipboard();

// Opens the clipboard for the life of a scope.
class ClipboardSession {
 public:
  ClipboardSession() : open_(Clipboard().Open()) {}
  ~ClipboardSession() {
    if (open_) Clipboard().Close();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace platform
