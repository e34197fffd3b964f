/*
 * Keeps the program's catalog as a single entry that owns the document and points to its MDI
 * frame, and ties it to the shell's document list, seams and commands. Opening a folder brings an
 * entry with a frame to the front or builds a new one, then hands the folder to the document.
 * Closing runs through the frame: its onClosed callback empties the slot, takes the entry off the
 * list and destroys the document. The refresh and rebuild commands work just while the catalog's
 * frame is the active subwindow.
 */
#include "app/documents/catalog_documents.h"

#include <QMdiArea>

#include <array>
#include <cstring>
#include <memory>

#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/main_frame.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_form.h"
#include "docview/catalog_frame.h"
#include "docview/document_ports.h"
#include "include/ovx_dialogs.h"
#include "include/path_buffer.h"
#include "picture/settings.h"

namespace {

constexpr const char* kBrowseFolderValue = "BrowseFolder";

// The open catalog as the shell sees it: the document, owned, and its frame.
class CCatalogEntry : public COpenDocument {
 public:
  CCatalogEntry() : document_(std::make_unique<COrvexKyCatalogDoc>()) {}

  COrvexKyCatalogDoc* Document() const { return document_.get(); }
  COrvexKyCatalogFrame* Frame() const { return frame_; }
  void SetFrame(COrvexKyCatalogFrame* frame) { frame_ = frame; }

  bool CanClose() override { return true; }
  void Close() override;
  void Activate() override;

 private:
  std::unique_ptr<COrvexKyCatalogDoc> document_;
  COrvexKyCatalogFrame* frame_ = nullptr;
};

std::unique_ptr<CCatalogEntry>& TheEntry() {
  static std::unique_ptr<CCatalogEntry> entry;
  return entry;
}

// The frame is gone: the document leaves the list and is destroyed.
void ForgetCatalog() {
  // Moving the entry out empties the slot first, so a repeated call finds null and does nothing.
  // The entry stays alive until it has left the list and dies at the end of the scope.
  std::unique_ptr<CCatalogEntry> entry = std::move(TheEntry());
  if (entry) RemoveOpenDocument(entry.get());
}

void CCatalogEntry::Close() {
  // The member is cleared before the delete, so code reached while the frame is destroyed sees a
  // catalog without a frame. The delete ends in the destruction of this entry, so no member may be
  // touched after it.
  COrvexKyCatalogFrame* frame = frame_;
  frame_ = nullptr;
  if (frame != nullptr) delete frame;  // its onClosed forgets this entry
  else ForgetCatalog();
}

void CCatalogEntry::Activate() {
  if (frame_ == nullptr || MainFrame() == nullptr) return;
  if (frame_->isMinimized()) frame_->showNormal();
  MainFrame()->MdiArea()->setActiveSubWindow(frame_);
}

// A new catalog document in its frame; null without a main window.
CCatalogEntry* NewCatalog() {
  CMainFrame* main = MainFrame();
  if (main == nullptr) return nullptr;
  TheEntry() = std::make_unique<CCatalogEntry>();
  CCatalogEntry* entry = TheEntry().get();
  auto* frame = new COrvexKyCatalogFrame(entry->Document());
  entry->SetFrame(frame);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->onClosed = [] { ForgetCatalog(); };
  AddOpenDocument(entry);
  const QRect area = main->MdiArea()->viewport()->rect();
  // Four fifths of the MDI area, but at least 320 by 240: an area of 1000 by 700 gives 800 by 560,
  // one of 350 by 250 gives 320 by 240.
  main->AddChildFrame(frame, QSize(std::max(320, area.width() * 4 / 5), std::max(240, area.height() * 4 / 5)));
  return entry;
}

void BrowseFolderCommand() {
  std::array<char, kOvxPathBufferSize> buffer{};
  const std::string stored = ReadSettingString("", kBrowseFolderValue, "");
  // The buffer starts zeroed and its last byte is not written, so a stored path that is too long
  // is cut but still terminated.
  std::strncpy(buffer.data(), stored.c_str(), buffer.size() - 1);
  // With a result other than 1 the stored folder and the catalog stay as they were.
  if (ovxDlgSelectDirectory("Select folder", buffer.data()) != 1) return;
  WriteSettingString("", kBrowseFolderValue, buffer.data());
  OpenFolderInCatalog(buffer.data());
}

bool CatalogIsActive() {
  const CCatalogEntry* entry = TheEntry().get();
  return entry != nullptr && entry->Frame() != nullptr && MainFrame() != nullptr &&
         MainFrame()->MdiArea()->activeSubWindow() == entry->Frame();
}

void RegisterCatalogCommands() {
  RegisterCommand(kCmdBrowseFolder, {BrowseFolderCommand, {}});
  for (const int id : {kCmdRefreshCatalog, kCmdRebuildCatalog}) {
    // The id is captured by value because the handlers run long after the loop. The check is
    // repeated when the command runs, since the entry and frame are dereferenced without another
    // test.
    RegisterCommand(id, {[id] {
                           if (CatalogIsActive()) TheEntry()->Frame()->OnCommand(id);
                         },
                         [] { return CommandState{CatalogIsActive(), false}; }});
  }
}

}  // namespace

void OpenFolderInCatalog(const std::string& folder) {
  CCatalogEntry* entry = TheEntry().get();
  if (entry != nullptr && entry->Frame() != nullptr)
    entry->Activate();
  else
    entry = NewCatalog();
  // The entry is null here when there is no main window; the folder is then dropped.
  if (entry != nullptr) entry->Document()->SetFolder(folder, true, false);
}

void InstallCatalogDocuments() {
  RegisterDocumentTemplate({kCatalogTemplateId, [](const std::string& path) -> COpenDocument* {
                              // A path is declined. Without one, the existing entry is returned if
                              // there is one, so no second catalog is made.
                              if (!path.empty()) return nullptr;
                              CCatalogEntry* entry = TheEntry() ? TheEntry().get() : NewCatalog();
                              return entry;
                            }});
  Seams().showFolderInCatalog = OpenFolderInCatalog;
  // The browser's worker loads through the module list: it stops before the list goes.
  Seams().freeModuleLists = [free = Seams().freeModuleLists] {
    StopBrowse();
    if (free) free();
  };
  DocumentPorts& ports = DocPorts();
  ports.loadLoaderModules = LoadLoaderModules;
  ports.releaseLoaderModules = ReleaseLoaderModules;
  ports.programProgress = HostProgress;
  RegisterCatalogCommands();
}
