/*
 * Connects picture documents to the shell's lists and commands, to the add-on services and to the
 * ports of the document layer. A new document arrives through the documentCreated port at
 * ShowDocument, which wraps it in an owning entry, lists it, gives it a child frame and makes it
 * active. The entry list is the shared state: frames, open documents and the active document are
 * all looked up there. Commands find their document when they run, so none keeps a pointer to one.
 * Closing, from the frame or from the shell, ends in ForgetDocument, which destroys entry and
 * document together.
 */
#include "app/documents/picture_documents.h"

#include <QMdiArea>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/desktop/hand_off.h"
#include "app/documents/canvas_menus.h"
#include "app/shell/commands.h"
#include "app/documents/composition_tools_host.h"
#include "app/shell/document_list.h"
#include "app/addon_host/file_filters.h"
#include "app/addon_host/host_services.h"
#include "app/shell/main_frame.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_service_document.h"
#include "app/shell/progress_bar.h"
#include "app/documents/tool_option_windows.h"
#include "app/shell/ui_state.h"
#include "docview/child_frame.h"
#include "docview/picture_command_ids.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/file_preview_dlg.h"
#include "vyx/picture_tracker.h"
#include "docview/picture_document.h"
#include "docview/picture_form.h"
#include "include/ovx_dialogs.h"
#include "picture/composition.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/settings.h"

namespace {

// An open picture document as the shell and the add-on services see it: the document, owned, and its
// child frame.
class CPictureDocumentEntry : public COpenDocument, public CActiveDocument, public CPictureServiceDocument {
 public:
  // Takes ownership of the document; the service base gets the same pointer without owning it.
  explicit CPictureDocumentEntry(COrvexKyPictureDoc* document)
      : CPictureServiceDocument(document), document_(document) {}

  COrvexKyPictureDoc* Document() const { return document_.get(); }
  CChildFrame* Frame() const { return frame_; }
  void SetFrame(CChildFrame* frame) { frame_ = frame; }

  // The question about unsaved changes is asked here and not in Close, so a caller that wants it
  // must ask before closing.
  bool CanClose() override { return document_->SaveModified(); }
  void Close() override;
  void SelectNone() override { document_->DropSelection(); }
  std::string Title() const override { return document_->FileName(); }
  void Activate() override {
    // A document without a frame, or whose frame is in no workspace, is left as it is. A minimized
    // frame is restored first, since activating it alone would leave it minimized.
    if (frame_ != nullptr && frame_->mdiArea() != nullptr) {
      if (frame_->isMinimized()) frame_->showNormal();
      frame_->mdiArea()->setActiveSubWindow(frame_);
    }
  }

  bool IsCompositionMode() const override { return document_->IsCompositionMode(); }
  // In composition mode the answer is false even when a sprite is current.
  bool HasFloatingSprite() const override { return !IsCompositionMode() && document_->GetCurrentSprite() != nullptr; }
  int Width() const override { return document_->ShownPicture()->GetWidth(); }
  int Height() const override { return document_->ShownPicture()->GetHeight(); }
  int TopLevelSpriteCount() const override { return document_->GetComposition()->GetSpriteCount(false); }
  int TotalSpriteCount() const override { return document_->GetComposition()->GetSpriteCount(true); }
  ChannelFlags DisplayChannels() const override { return document_->GetChannelFlags(); }
  const CPicture* ShownPicture() const override { return document_->ShownPicture(); }

 private:
  std::unique_ptr<COrvexKyPictureDoc> document_;
  // Not owned through this pointer: Qt deletes the frame when the user closes it, and Close
  // deletes it otherwise. Null while the document has no window.
  CChildFrame* frame_ = nullptr;
};

// The entries are held by pointer, so their addresses stay fixed when the vector grows; the
// shell's list and the frame callbacks keep those addresses. New entries go to the end, which
// gives the oldest-first order.
std::vector<std::unique_ptr<CPictureDocumentEntry>>& Entries() {
  static std::vector<std::unique_ptr<CPictureDocumentEntry>> entries;
  return entries;
}

CPictureDocumentEntry* EntryOf(const COrvexKyPictureDoc* document) {
  for (const auto& entry : Entries())
    if (entry->Document() == document) return entry.get();
  return nullptr;
}

// The frame is gone: the document leaves the lists and is destroyed.
void ForgetDocument(CPictureDocumentEntry* entry) {
  // The active document and the open list hold plain pointers to the entry, so both let go of it
  // before the erase below destroys it. The caller's pointer is dangling afterwards.
  if (UiState().activeDocument == entry) SetActiveDocument(nullptr);
  RemoveOpenDocument(entry);
  auto& entries = Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [entry](const auto& e) { return e.get() == entry; }),
                entries.end());
}

void CPictureDocumentEntry::Close() {
  // The member is cleared before the frame is deleted, so PictureFrames no longer returns a frame
  // that is being destroyed.
  CChildFrame* frame = frame_;
  frame_ = nullptr;
  if (frame != nullptr) {
    // Both callbacks are emptied before the delete, so the frame can neither ask about saving
    // again nor forget this entry a first time while Close is still using it.
    frame->onClosed = {};
    frame->onCloseRequest = {};
    delete frame;
  }
  // This destroys the object itself; no member may be touched after it.
  ForgetDocument(this);
}

void ShowDocument(COrvexKyPictureDoc* document) {
  // The entry owns the document from here on, also on the early return below: without a main frame
  // the document is listed but has no window and is not made active.
  auto entry = std::make_unique<CPictureDocumentEntry>(document);
  CPictureDocumentEntry* raw = entry.get();
  Entries().push_back(std::move(entry));
  AddOpenDocument(raw);
  CMainFrame* main = TheApp().Frame();
  if (main == nullptr) return;
  auto* frame = new CChildFrame(document);
  raw->SetFrame(frame);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  // Asked when the user closes the window; a refused or failed save returns false here.
  frame->onCloseRequest = [document] { return document->SaveModified(); };
  frame->infoReadout = ShowInfoReadout;
  // With WA_DeleteOnClose Qt disposes of the frame itself, so this callback has only the entry and
  // its document to remove.
  frame->onClosed = [raw] { ForgetDocument(raw); };
  frame->onTitleChanged = OpenDocumentRetitled;
  frame->onChannelsChanged = [main](const ChannelFlags& flags) {
    const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
    main->SetChannelButtons(states);
  };
  // The frame is the context object, so Qt drops the connection when the frame is destroyed. The
  // signal reports each activation in the workspace, including null for none, hence the comparison
  // with this frame.
  QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, frame, [raw, frame](QMdiSubWindow* window) {
    if (window == frame) SetActiveDocument(raw);
  });
  // Three quarters of the workspace, but at least 200 by 150: a 1200 x 800 area gives 900 x 600,
  // and a 240 x 160 area gives 200 x 150 instead of 180 x 120.
  const QRect area = main->MdiArea()->viewport()->rect();
  main->AddChildFrame(frame, QSize(std::max(200, area.width() * 3 / 4), std::max(150, area.height() * 3 / 4)));
  SetActiveDocument(raw);
  // Queued, so the menu bar is brought up to date from the event loop, after the work of adding
  // the window has finished.
  QMetaObject::invokeMethod(main, [main] { main->SyncMenuBar(); }, Qt::QueuedConnection);
}

// The selector's start: a folder ends with '/', a file name may follow it.
std::string SelectorStart(const std::string& path) {
  // An existing folder "/tmp/scans" becomes "/tmp/scans/"; otherwise "scans" would read as the
  // file name. An empty path or one that names no folder stays unchanged.
  if (!path.empty() && path.back() != '/' && FolderExists(path)) return path + "/";
  return path;
}

// The paths the selector handed back (it keeps the array).
std::vector<std::string> SelectorPaths(char** paths) {
  std::vector<std::string> list;
  // The array ends with a null pointer, and a null array gives an empty list. The strings are
  // copied because the array stays the selector's.
  for (char** path = paths; path != nullptr && *path != nullptr; ++path) list.emplace_back(*path);
  return list;
}

std::vector<std::string> AskOpenPaths(const NativeFileDialog& dialog, const std::string& filter) {
  const int32_t flags = kFileSelectorOpen | (dialog.multiple ? kFileSelectorMultiple : 0);
  return SelectorPaths(ovxDlgOpenFileDialog(SelectorStart(dialog.startPath).c_str(), dialog.defaultExtension,
                                            dialog.title, filter.c_str(), flags, nullptr, nullptr, FilePreviewHook));
}

std::optional<PictureSaveTarget> AskPictureSavePath(CPicture* picture) {
  CModuleCommand* saver = nullptr;
  const std::string path = AskPictureSavePathAndSaver(picture, &saver);
  if (path.empty()) return std::nullopt;
  // The saver is captured by pointer, so the later save uses the file type picked in this dialog.
  // A path that is not empty implies a saver, because it is stored before the path is returned.
  return PictureSaveTarget{path, [saver](CPicture* target, const std::string& file) {
                             return SaveWithModule(*saver, target, file.c_str()).result;
                           }};
}

void InstallPorts() {
  DocumentPorts& ports = DocPorts();
  ports.messageBox = [](const char* caption, const std::string& text, int yes, int ok, int no) {
    return ovxDlgMessageBox(caption, text.c_str(), yes, ok, no);
  };
  ports.loadPicture = [](const std::string& path, bool quiet, const ProgressOps* progress) {
    ModulePictureResult loaded = LoadPictureWithModules(path, quiet, progress);
    return ModuleLoadResult{std::move(loaded.picture), loaded.cancelled};
  };
  ports.askPictureSavePath = AskPictureSavePath;
  ports.askOpenPaths = [](const NativeFileDialog& dialog) {
    // An empty filter stands for the open filter of all file types. The filter pointer itself must
    // not be null, as its first character is read.
    return AskOpenPaths(dialog, *dialog.filter != '\0' ? std::string(dialog.filter) : TheFileFilters().open);
  };
  ports.askSavePath = [](const NativeFileDialog& dialog) {
    const std::vector<std::string> paths =
        SelectorPaths(ovxDlgOpenFileDialog(SelectorStart(dialog.startPath).c_str(), dialog.defaultExtension,
                                           dialog.title, dialog.filter, 0, nullptr, nullptr, FilePreviewHook));
    return paths.empty() ? std::string() : paths.front();
  };
  ports.addToRecent = [](const std::string& path) { TheApp().AddToRecentFileList(path); };
  ports.documentCreated = ShowDocument;
  ports.setInfoText = [](const std::string& text) {
    // The text is dropped while there is no main frame or progress bar.
    if (TheApp().Frame() != nullptr && TheApp().Frame()->ProgressBar() != nullptr)
      TheApp().Frame()->ProgressBar()->SetInfoText(text);
  };
  // Read at each call, so a changed option takes effect without installing the ports again.
  ports.askSaveDocument = [] { return AppliedOptions().AskSaveDocument != 0; };
}

void RegisterFileCommands() {
  RegisterCommand(kCmdFileOpen, {[] { LoadFilesWithDialog(true); }, {}});
  RegisterCommand(kCmdLoadComposition, {[] { LoadCompositionsWithDialog(true); }, {}});
  // The document is looked up again when the command runs, since the enabled state may have been
  // queried earlier.
  RegisterCommand(kCmdFileSave, {[] {
                                   if (COrvexKyPictureDoc* document = ActivePictureDocument()) document->Save();
                                 },
                                 [] { return CommandState{ActivePictureDocument() != nullptr, false}; }});
}

// Paste as new image opens the clipboard's picture or sprites as a new document; Paste does the same when
// no document is active. Both are enabled while the clipboard holds a picture or sprites.
void RegisterPasteCommands() {
  RegisterCommand(kCmdPasteAsNew, {[] { PasteAsNewDocument(false, platform::kClipboardDib); },
                                   [] { return CommandState{ClipboardOffersPaste(), false}; }});
  // The state function below makes the same choice between document and clipboard as the command,
  // so Paste is enabled by the rule of the branch it would take.
  RegisterCommand(kCmdPaste, {[] {
                                if (COrvexKyPictureDoc* document = ActivePictureDocument())
                                  document->RunSpriteCommand(kCmdPaste);
                                else
                                  PasteAsNewDocument(false, platform::kClipboardDib);
                              },
                              [] {
                                const COrvexKyPictureDoc* document = ActivePictureDocument();
                                return CommandState{document != nullptr ? document->IsSpriteCommandEnabled(kCmdPaste)
                                                                        : ClipboardOffersPaste(),
                                                    false};
                              }});
}

// The pixel commands and undo go to the active picture document; each is enabled by the document's rule.
void RegisterPictureCommands() {
  for (const int id : kPictureCommandIds) {
    // The id is captured by value, so each registered pair of functions keeps its own command
    // after the loop ends.
    RegisterCommand(id, {[id] {
                           COrvexKyPictureDoc* document = ActivePictureDocument();
                           if (document == nullptr) return;
                           document->RunPictureCommand(id);
                           // The status pane shows the picture's size, which some commands change.
                           UpdateDocumentStatusText();
                         },
                         [id] {
                           const COrvexKyPictureDoc* document = ActivePictureDocument();
                           return CommandState{document != nullptr && document->IsPictureCommandEnabled(id), false};
                         }});
  }
}

}  // namespace

std::string AskPictureSavePathAndSaver(CPicture* picture, CModuleCommand** saver) {
  return AskPictureSavePathWithFilter(picture, TheFileFilters().save, saver);
}

std::string AskPictureSavePathWithFilter(CPicture* picture, const std::string& filter, CModuleCommand** saver) {
  const FileFilters& filters = TheFileFilters();
  // A caller that wants a saver gets an empty path at once when there is none. This also keeps
  // size() - 1 further down from wrapping around. The picture must not be null; its path is read
  // next.
  if (filters.savers.empty() && saver != nullptr) return {};
  std::string start = picture->GetFilePath();
  if (start.find('/') == std::string::npos)
    start = SelectorStart(ReadSettingString(kSelectorsSection, "FileSaveDir", "")) + start;
  // The selector reports the saver of the file type chosen by its index.
  std::vector<int32_t> indexes(filters.savers.size());
  // Each file type reports its own position: three savers give 0, 1, 2. This needs a filter whose
  // entries stand in the same order as filters.savers, so a caller passing another filter passes a
  // null saver.
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int32_t>(i);
  // Used as an index after clamping to the list: with three savers, -1 selects the first and 7 the
  // last.
  int32_t chosen = 0;
  const std::vector<std::string> paths = SelectorPaths(
      ovxDlgOpenFileDialog(start.c_str(), "BMP", "Orvex Ky - Save", filter.c_str(), 0,
                           saver != nullptr ? indexes.data() : nullptr, saver != nullptr ? &chosen : nullptr,
                           FilePreviewHook));
  if (paths.empty()) return {};
  // Remembered after a path was chosen; cancelling keeps the former folder.
  WriteSettingString(kSelectorsSection, "FileSaveDir", ExtractFolder(paths.front(), true));
  if (saver != nullptr)
    *saver = filters.savers[std::min(static_cast<size_t>(std::max(chosen, 0)), filters.savers.size() - 1)];
  return paths.front();
}

int RunSaverCommand(CModuleCommand& saver, bool addToRecent) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  if (document == nullptr) return -1;
  const std::string text = ModuleFilterText(saver);
  // The add-on service view of the document is passed here, or null when no host is installed.
  if (text.empty()) return RunPathlessSaver(saver, DocumentHost() != nullptr ? DocumentHost()->ActiveDocument() : nullptr);
  CPicture* picture = nullptr;
  if (document->IsCompositionMode()) {
    CComposition* composition = document->GetComposition();
    // The composition is itself the picture to be saved, so it is rendered before the saver reads
    // its pixels.
    composition->RenderAll();
    picture = composition;
  } else {
    document->CommitDisplay();
    picture = document->GetPicture();
  }
  // The saver is already known, so null is passed and the chosen file type is not used to pick
  // one.
  const std::string path = AskPictureSavePathWithFilter(picture, text + "All Files (*.*)|*.*||", nullptr);
  if (path.empty()) return -1;
  const ModuleSaveResult saved = SaveWithModule(saver, picture, path.c_str());
  if (saved.result == 0) ReportCannotSave(path);
  // A saver may report a path other than the chosen one, and that one goes into the recent files.
  // A result other than 1 adds nothing.
  if (saved.result == 1 && addToRecent) TheApp().AddToRecentFileList(saved.savedPath.empty() ? path : saved.savedPath);
  return saved.result;
}

// "BMP Files|*.bmp;*.dib|All|*.*||" gives "BMP Files (*.bmp *.dib)" and "All (*.*)". The order is
// kept, so entry i still matches the i-th pair of the filter.
std::vector<std::string> QtFilterEntries(const std::string& filter) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < filter.size()) {
    const size_t bar = filter.find('|', at);
    // An empty description marks the closing double bar: in the example above, the second pair
    // ends at position 29 and another bar stands at 30.
    if (bar == std::string::npos || bar == at) break;
    const size_t end = filter.find('|', bar + 1);
    // A last pair whose patterns have no closing bar is left out.
    if (end == std::string::npos) break;
    std::string patterns = filter.substr(bar + 1, end - bar - 1);
    // Qt separates the patterns of one entry by spaces, not semicolons.
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    entries.push_back(filter.substr(at, bar - at) + " (" + patterns + ")");
    at = end + 1;
  }
  return entries;
}

// Documents without a frame are skipped, so this list can be shorter than that of
// OpenPictureDocuments.
std::vector<CChildFrame*> PictureFrames() {
  std::vector<CChildFrame*> frames;
  for (const auto& entry : Entries())
    if (entry->Frame() != nullptr) frames.push_back(entry->Frame());
  return frames;
}

// The pointers are borrowed; each is valid until its document is closed.
std::vector<COrvexKyPictureDoc*> OpenPictureDocuments() {
  std::vector<COrvexKyPictureDoc*> documents;
  for (const auto& entry : Entries()) documents.push_back(entry->Document());
  return documents;
}

// Comparing addresses with the entries, instead of casting, gives null for an active document that
// is not in this list.
COrvexKyPictureDoc* ActivePictureDocument() {
  for (const auto& entry : Entries())
    if (UiState().activeDocument == entry.get()) return entry->Document();
  return nullptr;
}

void InstallPictureDocuments() {
  InstallPorts();
  RegisterDocumentTemplate({kPictureTemplateId, [](const std::string& path) -> COpenDocument* {
                              // OpenAnyFile reports just a status, so the entry is found through
                              // the file layer's last created document. ShowDocument has made that
                              // entry by then, which is why the ports are installed first.
                              if (path.empty() || OpenAnyFile(path, false) != 1) return nullptr;
                              return EntryOf(FileLayer().lastCreated);
                            }});
  Seams().openAnyFile = [](const std::string& path, bool) { return OpenAnyFile(path, false) == 1; };
  // The filters hold the module list's savers: they go before the list does.
  Seams().freeModuleLists = [free = Seams().freeModuleLists] {
    // The handler that was set before is captured in free and runs second; it may be empty, hence
    // the test.
    ForgetFileFilters();
    if (free) free();
  };
  RegisterFileCommands();
  RegisterPictureCommands();
  InstallCompositionTools();
  // After the sprite commands: Paste is theirs while a document is active, and opens a new one otherwise.
  RegisterPasteCommands();
  // Another program's picture, left on the clipboard under the hand-off format, taken once.
  Seams().pasteHandedPicture = [] {
    // The first argument is true here, while the paste commands pass false.
    PasteAsNewDocument(true, platform::RegisterClipboardFormat(kHandOffPictureFormat));
  };
  InstallCanvasMenus();
  LoadTrackerBitmaps();
}
