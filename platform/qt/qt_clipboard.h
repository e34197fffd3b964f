// The clipboard backend over the desktop's clipboard.
//
// Device-independent bitmaps travel as "image/bmp" (the DIB behind a 14-byte file header) and "image/png"
// so that other programs can paste them; pictures that other programs offer (PNG, BMP, JPEG) are read back
// as 24-bit DIBs. Named formats travel under a private MIME type of their own. The blocks placed are kept as
// they are and converted when a program asks for them, so that a block handed over with Take is not copied.
#pragma once

#include <memory>

#include "platform/clipboard.h"

class QMimeData;

namespace platform {

class CPlacedData;

class QtClipboard : public ClipboardBackend {
 public:
  QtClipboard();
  ~QtClipboard() override;

  bool Open() override;
  void Close() override;
  void Empty() override;
  bool Set(ClipboardFormat format, const std::vector<uint8_t>& data) override;
  bool Take(ClipboardFormat format, std::vector<uint8_t>&& data) override;
  std::optional<std::vector<uint8_t>> Get(ClipboardFormat format) override;
  bool Has(ClipboardFormat format) override;

  // The MIME type of a named format.
  static std::string MimeTypeOf(ClipboardFormat format);

 private:
  const QMimeData* Current() const;
  CPlacedData& Pending();

  std::unique_ptr<CPlacedData> pending_;  // what this session placed, published on Close
  bool open_ = false;
};

// Puts the desktop's clipboard behind Clipboard() for this copy of the platform layer; every deliverable that
// has windows calls it once its application object exists, so that the program, its add-ons and other
// programs share one clipboard.
void UseDesktopClipboard();

}  // namespace platform
