#include "app/shell/recent_file_text.h"

#include <algorithm>

namespace {

constexpr int kEllipsisLength = 3;

// A cut that leaves no half of a surrogate pair on either side.
qsizetype WholeCharacters(const QString& text, qsizetype at) {
  return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at - 1 : at;
}

}  // namespace

QString ShortenedPath(const QString& path, int length) {
  if (path.size() <= length) return path;
  const qsizetype slash = path.lastIndexOf('/');
  const qsizetype nameLength = slash >= 0 ? path.size() - slash : 0;
  // The file name, with its slash, stays whole when some of the folder can still be shown before it.
  const qsizetype tail = nameLength > 0 && nameLength + kEllipsisLength < length
                             ? nameLength
                             : (length - kEllipsisLength) / 2;
  const qsizetype head = WholeCharacters(path, std::max<qsizetype>(0, length - kEllipsisLength - tail));
  const qsizetype tailStart = path.size() - tail;
  const qsizetype from = tailStart > 0 && path[tailStart].isLowSurrogate() ? tailStart + 1 : tailStart;
  return path.left(head) + QStringLiteral("...") + path.mid(from);
}

QString WithVisibleControls(const QString& path) {
  // The symbols for U+0000..U+001F and U+007F stand at U+2400..U+241F and U+2421.
  QString shown = path;
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7F) c = QChar(0x2421);
  }
  return shown;
}
