// CCatalogForm: the right pane of the catalog, a list of thumbnails (control 1201, icons sorted by name).
// It starts the thumbnail browser on its folder and takes the browser's notifications, which arrive from
// the worker thread as queued events; double-clicking a thumbnail opens its file as a document, and
// thumbnails drag to other programs as files.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "picture/picture_memory.h"
#include "vyx/vyx_document.h"

inline constexpr int kCmdRefreshCatalog = 32847;
inline constexpr int kCmdRebuildCatalog = 32860;

// The thumbnail list: drags carry the files of the selected items.
class CCatalogList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::vector<std::string> SelectedPaths() const;

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
};

class CCatalogForm : public QWidget, public CVyxView {
 public:
  static constexpr int kListId = 1201;
  // Item data: the index of the item's path in Paths().
  static constexpr int kPathIndexRole = Qt::UserRole + 1;

  explicit CCatalogForm(QWidget* parent = nullptr);
  // Stops the browser first, waiting for its worker to end.
  ~CCatalogForm() override;

  CVyxDocumentFrame* GetParentFrame() const override;
  CCatalogList* List() const { return list_; }
  const std::vector<std::string>& Paths() const { return paths_; }
  const std::string& Folder() const { return folder_; }

  // Starts the browser on the folder with the cell size of the options.
  void Browse(const std::string& folder, bool rebuild);
  // Refresh (F5) and Re-build: the document's folder browsed again, with or without the cache.
  void Refresh(bool rebuild);
  // Opens the file of the first selected thumbnail.
  void OpenSelected();

  // The browser's notifications, on the user-interface thread.
  void OnBrowseStart(int cellWidth, int cellHeight);
  void OnThumbnail(const std::string& path, const QImage& cell);
  // With the picture refused for want of memory that kept thumbnails from being made, the user is told.
  void OnBrowseEnd(const std::optional<RefusedPicture>& refused = std::nullopt);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CCatalogList* list_;
  std::string folder_;
  std::vector<std::string> paths_;
  int modulesHeld_ = 0;  // browses started whose end has not been handled
  int busy_ = 0;
};
