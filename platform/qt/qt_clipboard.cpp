#include "platform/qt/qt_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kBmpMimeType = "image/bmp";
constexpr const char* kPngMimeType = "image/png";
constexpr const char* kJpegMimeType = "image/jpeg";
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> ToBytes(const QByteArray& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A BMP file: the file header, then the DIB with its pixels right behind header and colour table.
QByteArray DibToBmpFile(const std::vector<uint8_t>& dib) {
  QByteArray file(kFileHeaderSize, '\0');
  auto* header = reinterpret_cast<uint8_t*>(file.data());
  header[0] = 'B';
  header[1] = 'M';
  PutLe32(header + 2, static_cast<uint32_t>(kFileHeaderSize + dib.size()));
  uint32_t offset = kFileHeaderSize;
  if (dib.size() >= static_cast<size_t>(kInfoHeaderSize)) {
    uint32_t headerSize = dib[0] | dib[1] << 8 | dib[2] << 16 | static_cast<uint32_t>(dib[3]) << 24;
    uint32_t bits = dib[14] | dib[15] << 8;
    uint32_t compression = dib[16] | dib[17] << 8 | dib[18] << 16 | static_cast<uint32_t>(dib[19]) << 24;
    uint32_t colours = dib[32] | dib[33] << 8 | dib[34] << 16 | static_cast<uint32_t>(dib[35]) << 24;
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    offset += headerSize + (compression == 3 && headerSize == 40 ? 12 : colours * 4);
  }
  PutLe32(header + 10, offset);
  file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  return file;
}

// A 24-bit bottom-up DIB of an image another program placed.
std::vector<uint8_t> ImageToDib(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGB888);
  const int width = image.width();
  const int height = image.height();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> dib(kInfoHeaderSize + stride * height, 0);
  PutLe32(&dib[0], kInfoHeaderSize);
  PutLe32(&dib[4], static_cast<uint32_t>(width));
  PutLe32(&dib[8], static_cast<uint32_t>(height));
  dib[12] = 1;
  dib[14] = 24;
  PutLe32(&dib[20], static_cast<uint32_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    const uchar* in = image.constScanLine(y);
    uint8_t* out = &dib[kInfoHeaderSize + stride * (height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  return dib;
}

// Whether a BMP file holds the DIB layout this suite places: a 40-byte header, 24 bits, no compression.
bool IsPlainBmpFile(const QByteArray& file) {
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  const auto* dib = reinterpret_cast<const uint8_t*>(file.constData()) + kFileHeaderSize;
  return dib[0] == kInfoHeaderSize && dib[1] == 0 && dib[2] == 0 && dib[3] == 0 && dib[14] == 24 && dib[15] == 0 &&
         dib[16] == 0 && dib[17] == 0 && dib[18] == 0 && dib[19] == 0;
}

std::optional<std::vector<uint8_t>> DibFrom(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  // The suite's own layout passes as it is; other pictures are decoded, lossless kinds first.
  if (data->hasFormat(kBmpMimeType)) {
    QByteArray file = data->data(kBmpMimeType);
    if (IsPlainBmpFile(file)) return std::vector<uint8_t>(file.begin() + kFileHeaderSize, file.end());
  }
  for (const char* type : {kPngMimeType, kBmpMimeType, kJpegMimeType}) {
    if (!data->hasFormat(type)) continue;
    const QImage image = QImage::fromData(data->data(type));
    if (!image.isNull()) return ImageToDib(image);
  }
  if (data->hasImage()) {
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull()) return ImageToDib(image);
  }
  return std::nullopt;
}

// Leaves the X clipboard without an owner, at the server's own time. False off X11.
bool DisownX11Clipboard() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  constexpr const char* kName = "CLIPBOARD";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr),
      &std::free);
  if (!atom) return false;
  xcb_set_selection_owner(connection, XCB_NONE, atom->atom, XCB_CURRENT_TIME);
  xcb_flush(connection);
  return true;
}

void CopyFormats(const QMimeData* from, QMimeData& to) {
  if (from == nullptr) return;
  for (const QString& type : from->formats()) to.setData(type, from->data(type));
  if (from->hasImage()) to.setImageData(from->imageData());
}

}  // namespace

// What a session places: the formats of an earlier owner it joins, and the blocks placed in it, kept as they
// were handed over. A kept device-independent bitmap is offered as image/bmp and image/png, which most
// programs paste; the file and the PNG are made only when a program asks for them.
class CPlacedData : public QMimeData {
 public:
  // Takes the block over under the MIME type, in place of whatever was there under it.
  void Keep(const QString& type, std::vector<uint8_t>&& block) {
    removeFormat(type);
    for (auto& [keptType, kept] : kept_)
      if (keptType == type) {
        kept = std::move(block);
        return;
      }
    kept_.emplace_back(type, std::move(block));
  }

  QStringList formats() const override {
    QStringList list = QMimeData::formats();
    for (const auto& [type, block] : kept_) list.append(type);
    if (list.contains(kBmpMimeType) && !list.contains(kPngMimeType)) list.append(kPngMimeType);
    return list;
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType metaType) const override {
    for (const auto& [keptType, block] : kept_)
      if (keptType == type)
        return type == kBmpMimeType ? DibToBmpFile(block)
                                    : QByteArray(reinterpret_cast<const char*>(block.data()),
                                                 static_cast<qsizetype>(block.size()));
    if (type != kPngMimeType || QMimeData::formats().contains(kPngMimeType) || !hasFormat(kBmpMimeType))
      return QMimeData::retrieveData(type, metaType);
    const QImage image = QImage::fromData(data(kBmpMimeType), "BMP");
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return QVariant();
    return png;
  }

 private:
  std::vector<std::pair<QString, std::vector<uint8_t>>> kept_;
};

QtClipboard::QtClipboard() = default;
QtClipboard::~QtClipboard() = default;

std::string QtClipboard::MimeTypeOf(ClipboardFormat format) {
  std::string name = ClipboardFormatName(format);
  if (name.empty()) name = "format-" + std::to_string(format);
  return "application/x-orvexky-" + name;
}

const QMimeData* QtClipboard::Current() const {
  if (pending_) return pending_.get();
  return QGuiApplication::clipboard()->mimeData();
}

CPlacedData& QtClipboard::Pending() {
  if (!pending_) {
    pending_ = std::make_unique<CPlacedData>();
    CopyFormats(QGuiApplication::clipboard()->mimeData(), *pending_);
  }
  return *pending_;
}

bool QtClipboard::Open() {
  if (open_ || QGuiApplication::instance() == nullptr) return false;
  open_ = true;
  return true;
}

void QtClipboard::Close() {
  if (pending_) {
    const bool emptied = pending_->formats().isEmpty();
    const QMimeData* placed = pending_.get();
    QGuiApplication::clipboard()->setMimeData(pending_.release());
    // X ignores a new owner stamped before the clipboard's last change, and Qt stamps with the time of the
    // last window-system event it has handled: when another program took the clipboard a moment ago and
    // that news is still queued, the clipboard stays theirs. An emptied clipboard is then given up at the
    // server's time instead.
    if (emptied && QGuiApplication::clipboard()->mimeData() != placed) DisownX11Clipboard();
  }
  open_ = false;
}

void QtClipboard::Empty() { pending_ = std::make_unique<CPlacedData>(); }

bool QtClipboard::Set(ClipboardFormat format, const std::vector<uint8_t>& data) {
  return Take(format, std::vector<uint8_t>(data));
}

bool QtClipboard::Take(ClipboardFormat format, std::vector<uint8_t>&& data) {
  if (format == kClipboardDib) {
    // Pictures of an earlier owner would otherwise stand beside the new one.
    for (const char* type : {kPngMimeType, kJpegMimeType, "application/x-qt-image"}) Pending().removeFormat(type);
    Pending().Keep(kBmpMimeType, std::move(data));
  } else {
    Pending().Keep(QString::fromStdString(MimeTypeOf(format)), std::move(data));
  }
  return true;
}

std::optional<std::vector<uint8_t>> QtClipboard::Get(ClipboardFormat format) {
  const QMimeData* data = Current();
  if (format == kClipboardDib || format == kClipboardBitmap) return DibFrom(data);
  QString type = QString::fromStdString(MimeTypeOf(format));
  if (data == nullptr || !data->hasFormat(type)) return std::nullopt;
  return ToBytes(data->data(type));
}

bool QtClipboard::Has(ClipboardFormat format) {
  const QMimeData* data = Current();
  if (data == nullptr) return false;
  if (format == kClipboardDib || format == kClipboardBitmap)
    return data->hasFormat(kBmpMimeType) || data->hasFormat(kPngMimeType) || data->hasFormat(kJpegMimeType) ||
           data->hasImage();
  return data->hasFormat(QString::fromStdString(MimeTypeOf(format)));
}

void UseDesktopClipboard() {
  static QtClipboard desktop;
  InstallClipboardBackend(&desktop);
}

}  // namespace platform
