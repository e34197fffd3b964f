// The theme table: one entry per key, each naming the resource that holds its item and caching the
// picture built from it on first request.
#pragma once

#include <QCursor>
#include <QIcon>

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "picture/picture.h"
#include "theme/embedded_resource.h"

struct ThemeEntry {
  int key = 0;
  int resource = 0;
  std::unique_ptr<CPicture> picture;  // null until first requested, and again after release
  int kind = 0;                       // 1 bitmap, 2 Targa, 0 icon (no picture)
};

class CThemeTable {
 public:
  explicit CThemeTable(std::span<const EmbeddedResource> resources);
  CThemeTable(const CThemeTable&) = delete;
  CThemeTable& operator=(const CThemeTable&) = delete;

  // The entry of the key; the first entry for a key that is not in the table.
  ThemeEntry& Find(int key);
  // The entry's picture, built and cached on first request; null for an icon entry or an item that
  // cannot be built (nothing is cached then).
  CPicture* GetPicture(int key);
  // Destroys and forgets the entry's cached picture, if any.
  void DeletePicture(int key);
  // Destroys the first cached picture in table order: 1, or 0 when none is cached.
  int DeleteFirstPicture();
  // The icon or cursor held under the entry's resource id; null when there is none or no GUI runs.
  const QIcon* GetIcon(int key);
  const QCursor* GetCursor(int key);

  size_t Size() const { return entries_.size(); }
  const ThemeEntry& At(size_t index) const { return entries_[index]; }

 private:
  std::unique_ptr<CPicture> Build(const ThemeEntry& entry) const;

  std::span<const EmbeddedResource> resources_;
  std::vector<ThemeEntry> entries_;
  std::map<int, std::unique_ptr<QIcon>> icons_;
  std::map<int, std::unique_ptr<QCursor>> cursors_;
};

// Decodes a Targa resource into a picture with an alpha plane; null when it does not decode.
std::unique_ptr<CPicture> DecodeTargaResource(const EmbeddedResource& resource);
