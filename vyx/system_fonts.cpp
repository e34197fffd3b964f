/*
 * Turns font records from the user's window metrics into Qt fonts, and picks cursors for the parts
 * of a window. A record's bytes pass through ReadFontValue and one of two readers into a LogFont,
 * from which FontFromLogFont makes the QFont; LoadSystemFonts keeps three such fonts in a
 * process-wide table that the accessors read. For cursors, SetHitTestCursor gets an id from
 * ChooseHitTestCursor and the picture from VyxCursor, which decodes it once from the embedded
 * resources. The font table and the cursor cache take no lock, so callers must not use them from
 * several threads at once.
 */
#include "vyx/system_fonts.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollBar>

#include <cstring>
#include <map>
#include <span>

#include "picture/registry.h"
#include "picture/string_utils.h"
#include "picture/tga_resource.h"
#include "picture/picture.h"
#include "theme/embedded_resource.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_look.h"

std::span<const EmbeddedResource> VyxCursorResources();

namespace {

constexpr int kFontBufferSize = 100;

// A null font means not made yet, and an empty name list means not enumerated yet; the accessors
// fill either on demand.
struct FontTable {
  std::unique_ptr<QFont> caption;
  std::unique_ptr<QFont> smallCaption;
  std::unique_ptr<QFont> message;
  std::vector<QString> screenFonts;
};

FontTable& Fonts() {
  static FontTable table;
  return table;
}

// The raw value in a zeroed buffer of 100 bytes; false when it is missing.
bool ReadFontValue(const char* valueName, uint8_t (&buffer)[kFontBufferSize]) {
  // Clearing first makes the missing tail of a short value read as zeros, and the copy is cut at
  // 100 bytes for a long one. The readers can therefore use fixed offsets without checking the
  // stored length.
  std::memset(buffer, 0, sizeof(buffer));
  const std::optional<std::string> value = ReadRegistryBinary(RegistryRoot::CurrentUser, kWindowMetricsKey, valueName);
  if (!value) return false;
  std::memcpy(buffer, value->data(), std::min(value->size(), sizeof(buffer)));
  return true;
}

LogFont DefaultRecord(const char* valueName) {
  LogFont record;
  record.weight = std::strcmp(valueName, "SmCaptionFont") == 0 ? 400 : 700;
  return record;
}

// The top byte is widened to unsigned before the shift, because shifting 0x80 or more into an
// int's sign bit would overflow. The bytes F3 FF FF FF give -13.
int32_t Le32(const uint8_t* p) { return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }
// The cast restores the sign: F5 FF gives -11.
int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Both record forms hold these eight bytes in the same order, at offset 20 in the wide form and 10
// in the short one. Any non-zero byte switches its style on.
void ReadByteFields(const uint8_t* p, LogFont& record) {
  record.italic = p[0] != 0;
  record.underline = p[1] != 0;
  record.strikeOut = p[2] != 0;
  record.charSet = p[3];
  record.outPrecision = p[4];
  record.clipPrecision = p[5];
  record.quality = p[6];
  record.pitchAndFamily = p[7];
}

}  // namespace

LogFont ReadSystemFontNT(const char* valueName) {
  uint8_t buffer[kFontBufferSize];
  if (!ReadFontValue(valueName, buffer)) return DefaultRecord(valueName);
  LogFont record;
  record.heightInPoints = false;
  record.height = Le32(buffer);
  record.width = Le32(buffer + 4);
  record.escapement = Le32(buffer + 8);
  record.orientation = Le32(buffer + 12);
  record.weight = Le32(buffer + 16);
  ReadByteFields(buffer + 20, record);
  // The face fills the 72 bytes after the fields. An ASCII letter in UTF-16 is the letter followed
  // by a zero byte, so dropping the zeros leaves the plain name and also removes the padding.
  record.faceName = StripNulBytes(std::string_view(reinterpret_cast<const char*>(buffer + 28), kFontBufferSize - 28));
  return record;
}

LogFont ReadSystemFont95(const char* valueName) {
  uint8_t buffer[kFontBufferSize];
  if (!ReadFontValue(valueName, buffer)) return DefaultRecord(valueName);
  LogFont record;
  record.heightInPoints = false;
  // The stored height in the first two bytes is not used; the height is fixed at 19 - 4 = 15
  // pixels.
  record.height = kCaptionHeight - kFrameHeight;
  record.width = Le16(buffer + 2);
  record.escapement = Le16(buffer + 4);
  record.orientation = Le16(buffer + 6);
  record.weight = Le16(buffer + 8);
  ReadByteFields(buffer + 10, record);
  const char* face = reinterpret_cast<const char*>(buffer + 18);
  // The length is bounded by the 82 bytes left, as a name that fills the buffer has no terminator.
  record.faceName.assign(face, strnlen(face, kFontBufferSize - 18));
  return record;
}

QFont FontFromLogFont(const LogFont& record) {
  QFont font(QString::fromStdString(record.faceName));
  // The sign of the height is dropped, so -13 and 13 both give 13. Qt rejects sizes of zero or
  // less, hence the minimum of 1 below.
  const int height = record.height < 0 ? -record.height : record.height;
  if (record.heightInPoints)
    font.setPointSize(std::max(1, height));
  else
    font.setPixelSize(std::max(1, height));
  // Qt accepts weights from 1 to 1000; zero, negative or larger values fall back to normal.
  font.setWeight(record.weight > 0 && record.weight <= 1000 ? static_cast<QFont::Weight>(record.weight) : QFont::Normal);
  font.setItalic(record.italic);
  font.setUnderline(record.underline);
  font.setStrikeOut(record.strikeOut);
  return font;
}

std::unique_ptr<QFont> CreateSystemFontNT(const char* valueName) {
  return std::make_unique<QFont>(FontFromLogFont(ReadSystemFontNT(valueName)));
}

std::unique_ptr<QFont> CreateSystemFont95(const char* valueName) {
  return std::make_unique<QFont>(FontFromLogFont(ReadSystemFont95(valueName)));
}

// Replaces the owned fonts, so references obtained from the accessors before this call must not be
// used after it.
void LoadSystemFonts() {
  FontTable& table = Fonts();
  table.caption = CreateSystemFontNT("CaptionFont");
  table.smallCaption = CreateSystemFontNT("SmCaptionFont");
  table.message = CreateSystemFontNT("MessageFont");
}

namespace {

const QFont& FontOrDefault(std::unique_ptr<QFont>& font, const char* valueName) {
  // The default stays in the table once made, so later calls return the same object until
  // LoadSystemFonts replaces it.
  if (!font) font = std::make_unique<QFont>(FontFromLogFont(DefaultRecord(valueName)));
  return *font;
}

}  // namespace

const QFont& CaptionFont() { return FontOrDefault(Fonts().caption, "CaptionFont"); }
const QFont& SmallCaptionFont() { return FontOrDefault(Fonts().smallCaption, "SmCaptionFont"); }
const QFont& MessageFont() { return FontOrDefault(Fonts().message, "MessageFont"); }

const std::vector<QString>& GetScreenFontNames(int* count) {
  std::vector<QString>& names = Fonts().screenFonts;
  // An empty list doubles as the "not enumerated" mark. Once filled it is not refreshed, so
  // families installed later do not appear.
  if (names.empty())
    for (const QString& family : QFontDatabase::families()) names.push_back(family);
  if (count != nullptr) *count = static_cast<int>(names.size());
  return names;
}

std::optional<QCursor> EmbeddedCursor(std::span<const EmbeddedResource> table, int id) {
  // Keyed by the address of the table entry, so equal ids in different tables stay apart. The
  // entries must therefore stay in place for as long as the cache is used.
  static std::map<const EmbeddedResource*, QCursor> cursors;
  const EmbeddedResource* resource = FindEmbeddedResource(table, EmbeddedResourceType::kCursor, id);
  if (resource == nullptr) return std::nullopt;
  auto cached = cursors.find(resource);
  if (cached != cursors.end()) return cached->second;
  // A pixmap needs a running GUI application. Neither this failure nor a failed decode is cached,
  // so a later call tries again.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
  std::unique_ptr<CPicture> picture = DecodeTga32(resource->data, resource->size);
  if (!picture) return std::nullopt;
  const QCursor cursor(QPixmap::fromImage(PictureToAlphaImage(picture.get())), resource->hotX, resource->hotY);
  return cursors.emplace(resource, cursor).first->second;
}

QCursor VyxCursor(int id) { return EmbeddedCursor(VyxCursorResources(), id).value_or(QCursor(Qt::ArrowCursor)); }

namespace {

constexpr int kOpenHand = kOpenHandCursor;
constexpr int kPointingHand = kPointingHandCursor;
constexpr int kClosedHand = kClosedHandCursor;

}  // namespace

int ScrollBarCursor(const QScrollBar* bar, QPoint globalCursor, int message) {
  const QPoint at = bar->mapFromGlobal(globalCursor);
  const int box = ScrollArrowSize();
  const bool horizontal = bar->orientation() == Qt::Horizontal;
  const int along = horizontal ? at.x() : at.y();
  const int length = horizontal ? bar->width() : bar->height();
  // The arrow boxes take the first and last stretch of the bar. With a length of 200 and a box of
  // 16, positions 0 to 15 and 184 to 199 get the pointing hand.
  if (along < box || along >= length - box) return kPointingHandCursor;
  return message == kMouseMoveMessage ? kOpenHandCursor : kClosedHandCursor;
}

int ChooseHitTestCursor(QWidget* window, int hit, int message, QPoint globalCursor) {
  if (window == nullptr) return 0;
  int cursor = 0;
  // A mere refresh looks only at the menu bar, whatever the hit code says.
  if (message == 0 || hit == kHitMenu) {
    auto* frame = qobject_cast<QMainWindow*>(window);
    // QMainWindow::menuBar() creates an empty bar when there is none, so the pointer is null only
    // for other kinds of window.
    QMenuBar* bar = frame != nullptr ? frame->menuBar() : nullptr;
    if (bar != nullptr && bar->actionAt(bar->mapFromGlobal(globalCursor)) != nullptr) cursor = kPointingHand;
  } else {
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    switch (hit) {
      case kHitCaption:
        cursor = message == kMouseMoveMessage ? kOpenHand : kClosedHand;
        break;
      case kHitSysMenu:
      case kHitGrowBox:
      case kHitMinButton:
      case kHitMaxButton:
        cursor = kPointingHand;
        break;
      case kHitHScroll:
        // A window that is no scroll area, or whose bar is hidden, leaves the result at 0.
        if (area != nullptr && area->horizontalScrollBar()->isVisible())
          cursor = ScrollBarCursor(area->horizontalScrollBar(), globalCursor, message);
        break;
      case kHitVScroll:
        if (area != nullptr && area->verticalScrollBar()->isVisible())
          cursor = ScrollBarCursor(area->verticalScrollBar(), globalCursor, message);
        break;
      default:
        break;
    }
  }
  return cursor;
}

int SetHitTestCursor(QWidget* window, int hit, int message, QPoint globalCursor) {
  const int cursor = ChooseHitTestCursor(window, hit, message, globalCursor);
  // Zero also covers a null window, so the pointer is valid below. The window keeps whatever
  // cursor it already had.
  if (cursor == 0) return 0;
  window->setCursor(VyxCursor(cursor));
  return 1;
}
