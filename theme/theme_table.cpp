/*
 * Builds pictures, icons and cursors from embedded resources on request and owns the results. Each
 * lookup by key goes through Find, so an unknown key acts on the first entry. Pictures are cached
 * in their entry until released; icons and cursors are cached by resource id and stay until the
 * table goes. Callers only borrow the pointers they get, and a picture's pointer ends with its
 * release.
 */
#include "theme/theme_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "picture/tga_resource.h"
#include "theme/theme_keys.h"
#include "vyx/picture_bitmap.h"

std::unique_ptr<CPicture> DecodeTargaResource(const EmbeddedResource& resource) {
  return DecodeTga32(resource.data, resource.size);
}

// Only the span is stored, so the resource array must outlive the table. Entries are added here
// alone, which keeps the references handed out by Find valid.
CThemeTable::CThemeTable(std::span<const EmbeddedResource> resources) : resources_(resources) {
  for (const ThemeKey& key : ThemeKeys()) {
    ThemeEntry entry;
    entry.key = key.key;
    entry.resource = ThemeResourceId(key.key);
    entry.kind = key.kind;
    entries_.push_back(std::move(entry));
  }
}

ThemeEntry& CThemeTable::Find(int key) {
  for (ThemeEntry& entry : entries_)
    if (entry.key == key) return entry;
  return entries_.front();
}

std::unique_ptr<CPicture> CThemeTable::Build(const ThemeEntry& entry) const {
  if (entry.kind == kThemeKindBitmap) {
    const EmbeddedResource* resource = FindEmbeddedResource(resources_, EmbeddedResourceType::kBitmap, entry.resource);
    if (resource == nullptr) return nullptr;
    const QImage bitmap = QImage::fromData(resource->data, static_cast<int>(resource->size), "BMP");
    // The bitmap is converted into a local picture first; CopyRect over its full size then yields
    // the separate object that the caller owns.
    CPicture work;
    if (!BitmapToPicture(&work, &bitmap)) return nullptr;
    return std::unique_ptr<CPicture>(work.CopyRect(0, 0, work.GetWidth(), work.GetHeight()));
  }
  if (entry.kind == kThemeKindTarga) {
    const EmbeddedResource* resource = FindEmbeddedResource(resources_, EmbeddedResourceType::kTarga, entry.resource);
    if (resource == nullptr) return nullptr;
    return DecodeTargaResource(*resource);
  }
  return nullptr;
}

CPicture* CThemeTable::GetPicture(int key) {
  ThemeEntry& entry = Find(key);
  // A failed build leaves the pointer null, so the next request tries again.
  if (!entry.picture) entry.picture = Build(entry);
  return entry.picture.get();
}

void CThemeTable::DeletePicture(int key) { Find(key).picture.reset(); }

int CThemeTable::DeleteFirstPicture() {
  for (ThemeEntry& entry : entries_)
    if (entry.picture) {
      entry.picture.reset();
      return 1;
    }
  return 0;
}

namespace {

// The cast also rejects a plain QCoreApplication, which cannot support pixmaps, and gives null
// when no application exists.
bool GuiRunning() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The picture of an icon or cursor resource; callers make sure a GUI runs, which pixmaps need.
QPixmap ResourcePixmap(const EmbeddedResource* resource) {
  std::unique_ptr<CPicture> picture = resource != nullptr ? DecodeTargaResource(*resource) : nullptr;
  if (!picture) return QPixmap();
  return QPixmap::fromImage(PictureToAlphaImage(picture.get()));
}

}  // namespace

const QIcon* CThemeTable::GetIcon(int key) {
  if (!GuiRunning()) return nullptr;
  // The entry's kind is not checked, only its id: 2083 is a bitmap entry, yet GetCursor finds the
  // cursor stored under the same number.
  const int id = Find(key).resource;
  auto cached = icons_.find(id);
  if (cached != icons_.end()) return cached->second.get();
  const QPixmap pixmap = ResourcePixmap(FindEmbeddedResource(resources_, EmbeddedResourceType::kIcon, id));
  if (pixmap.isNull()) return nullptr;
  return icons_.emplace(id, std::make_unique<QIcon>(pixmap)).first->second.get();
}

const QCursor* CThemeTable::GetCursor(int key) {
  if (!GuiRunning()) return nullptr;
  const int id = Find(key).resource;
  auto cached = cursors_.find(id);
  if (cached != cursors_.end()) return cached->second.get();
  const EmbeddedResource* resource = FindEmbeddedResource(resources_, EmbeddedResourceType::kCursor, id);
  const QPixmap pixmap = ResourcePixmap(resource);
  if (pixmap.isNull()) return nullptr;
  // `resource` cannot be null here, because a null one gives a null pixmap and has returned above.
  return cursors_.emplace(id, std::make_unique<QCursor>(pixmap, resource->hotX, resource->hotY)).first->second.get();
}
