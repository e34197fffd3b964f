/*
 * Builds the program's main window and keeps its menus, tool bar, caption and progress bar in step
 * with the active document. OnCreate has to follow construction: it makes the bars, registers the
 * commands and sets up the activity watch. A change of sub-window or clipboard asks that watch for
 * an update, which leads to UpdateCommandStates; this swaps the menu bar when a document came or
 * went, then copies the state of each command to its menu entry and button. The watch also wakes
 * the caption animation, which rests after a quiet turn. Closing saves the settings before the
 * documents are asked.
 */
#include "app/shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <utility>

#include "app/shell/activity_watch.h"
#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/internal_error.h"
#include "app/shell/main_menu.h"
#include "app/shell/mdi_client.h"
#include "app/shell/picture_window_menu.h"
#include "app/shell/program_resources.h"
#include "app/shell/printing_commands.h"
#include "app/shell/progress_bar.h"
#include "app/shell/recent_file_text.h"
#include "app/shell/scanner_acquisition.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "platform/registry_store.h"
#include "platform/ui_hooks.h"
#include "vyx/float_panel.h"
#include "vyx/menu_template.h"
#include "vyx/picture_menu.h"
#include "vyx/tool_bar.h"
#include "vyx/tool_tip_settings.h"

namespace {

CMainFrame* gMainFrame = nullptr;

// Milliseconds between two steps of the caption icon; the 30 steps of a turn take about 3 seconds.
constexpr int kCaptionTicks = 100;
// The caption icons turn from 29 down to 0.
constexpr int kCaptionTurn = 30;

bool ClipboardHoldsPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && (data->hasImage() || data->hasFormat("image/bmp"));
}

}  // namespace

CMainFrame* MainFrame() { return gMainFrame; }

CMainFrame::CMainFrame(MainFrameOwner owner) : owner_(std::move(owner)) {
  // An accepted close deletes the frame, so it must be made with new and not be used after
  // closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("MainFrame");
  gMainFrame = this;
}

CMainFrame::~CMainFrame() {
  // The comparison keeps the pointer of a newer frame, should one have been made before this one
  // goes. The progress bar below is treated the same way.
  if (gMainFrame == this) gMainFrame = nullptr;
  if (MainProgressBar() == progressBar_) SetMainProgressBar(nullptr);
  ForgetToolWindows();
  // Handlers of these commands capture this frame, so they must not stay registered once it is
  // gone.
  for (int id : {kCmdBrushOptions, kCmdPalette, kCmdFillingOptions, kCmdInfoWindow, kCmdGridOptions, kCmdDrawingTools,
                 kCmdCompositionTools, kCmdToolBar, kCmdStatusBar, kCmdFullScreenEdit, kCmdEmptyClipboard, kCmdSelectSource,
                 kCmdAcquire})
    UnregisterCommand(id);
  // By now MainFrame() no longer returns this frame.
  if (onDestroyed_) onDestroyed_();
}

int CMainFrame::OnCreate() {
  LoadMenuPictures(MainMenuPictures());
  setMaximumSize(32000, 32000);
  MdiArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MdiArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The icon resources are numbered downwards: frame 0 takes the first id, frame 1 the id below
  // it.
  for (int frame = 0; frame < kCaptionIconCount; ++frame) Caption().AddIconPicture(kFirstCaptionIconResource - frame);
  workspacePainter_ = new CMDIClientWnd(MdiArea());
  RegisterSnapWindow(MdiArea(), nullptr);

  // The workspace with the progress bar below it.
  QWidget* workspace = takeCentralWidget();
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Only the workspace has a stretch factor, so it takes the spare height and the progress bar
  // keeps its own. Adding it to the layout also gives it a new parent after takeCentralWidget
  // released it.
  layout->addWidget(workspace, 1);
  progressBar_ = new CProgressBar(client);
  layout->addWidget(progressBar_);
  setCentralWidget(client);
  SetMainProgressBar(progressBar_);

  toolBar_ = new CVyxToolBar();
  // On failure creation stops here, before the menus, commands and activity watch exist.
  if (toolBar_->Create(this, MainToolBarButtons()) == 0) return -1;
  toolBar_->setWindowTitle("Standard");
  toolBar_->setObjectName("Standard");
  addToolBar(Qt::TopToolBarArea, toolBar_);
  for (const ToolBarEntry* button = MainToolBarButtons(); button->id != -1; ++button) {
    if (const char* prompt = CommandPrompt(button->id)) {
      const std::string text = prompt;
      // A prompt is the status text, a line feed and the tool tip: "Opens a file\nOpen" gives the
      // tip "Open", while GetMessageString shows "Opens a file". Without a line feed the whole
      // text serves as both.
      const size_t feed = text.find('\n');
      toolBar_->SetButtonToolTip(button->id, QString::fromStdString(feed == std::string::npos ? text : text.substr(feed + 1)));
    }
  }
  BuildMenus();
  InstallAccelerators(this, MainAccelerators());
  CreateToolWindows(this);
  // Has to come after CreateToolWindows, because a tool window's command is registered only when
  // that window exists.
  RegisterFrameCommands();
  twain_ = InstallScannerCommands(this);
  printing_ = std::make_unique<CPrintingCommands>(this);
  setAcceptDrops(true);

  SetActiveDocument(nullptr);
  // Hidden (while it closes) the frame has nothing to show: showing it again brings it up to date.
  activity_ = new CActivityWatch(
      this,
      [this] {
        if (isVisible()) UpdateCommandStates();
      },
      [this] { WakeAnimation(); });
  connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this] { RequestCommandStates(); });
  connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this] { RequestCommandStates(); });
  if (AppliedOptions().EnableAnim != 0) StartAnimation();
  Caption().SelectIcon(0);
  SetAppTitle(QString::fromUtf8(kApplicationTitle));
  UpdateDocumentStatusText();
  progressBar_->UpdateBrushPreview();
  UpdateCommandStates();
  return 0;
}

// Makes the menu bar that suits the present state, with or without an active document, and
// connects its menus again, since the old connections go with the old menus.
void CMainFrame::BuildMenus() {
  // Remembered so that SyncMenuBar can tell when the bar no longer fits.
  pictureMenu_ = UiState().activeDocument != nullptr;
  // This takes out the titles only; the menus are children of the bar and would pile up with each
  // rebuild if they were not deleted below.
  menuBar()->clear();
  // Only our own menus: the bar keeps a menu of its own for the items that do not fit. CVyxMenu has no
  // meta-object of its own, so the type is told by dynamic_cast, not by the finder.
  for (QMenu* old : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    if (dynamic_cast<CVyxMenu*>(old) != nullptr) old->deleteLater();
  BuildMenuBar(menuBar(), pictureMenu_ ? PictureWindowMenu() : MainMenu());
  // The File menu is found as the parent of its Exit entry. Its recent files are listed anew at
  // each opening, so they need no updating in between.
  if (QAction* exit = ActionFor(kCmdExit)) {
    QMenu* file = qobject_cast<QMenu*>(exit->parent());
    if (file != nullptr) connect(file, &QMenu::aboutToShow, this, [this, file] { ListRecentFiles(file); });
  }
  for (QMenu* found : menuBar()->findChildren<QMenu*>()) {
    auto* menu = dynamic_cast<CVyxMenu*>(found);
    if (menu == nullptr) continue;
    menu->AttachPopup(this, nullptr);
    // Brings the states up to date just before the menu shows, without waiting for the activity
    // watch.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateItemStates(); });
    // The returned text is not used here; the call is made for the status text and picture it
    // sets.
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
      if (progressBar_ != nullptr) progressBar_->BeginMenuHints();
      GetMessageString(ActionCommandId(action));
    });
  }
  // A menu of the bar closes before its chosen command runs, so what the command shows stays.
  for (QAction* title : menuBar()->actions())
    if (QMenu* menu = title->menu())
      connect(menu, &QMenu::aboutToHide, this, [this] {
        if (progressBar_ != nullptr) progressBar_->EndMenuHints();
      });
}

// Rebuilds the bar only when a document became active or the last one went, not on a change from
// one document to another.
void CMainFrame::SyncMenuBar() {
  if ((UiState().activeDocument != nullptr) == pictureMenu_) return;
  // Never while one of the menus is open: its closing comes back to it.
  if (QApplication::activePopupWidget() != nullptr) return;
  BuildMenus();
  // The new entries have not been given their command states yet.
  UpdateItemStates();
}

// Replaces the recent files above Exit. Old entries are known by their command id, and the
// separator, which has none, by its "recentFiles" property.
void CMainFrame::ListRecentFiles(QMenu* file) {
  // actions() returns a list of its own, so entries can be removed while walking it.
  for (QAction* action : file->actions()) {
    const int id = ActionCommandId(action);
    if ((id >= kFirstRecentFileCommand && id <= kLastRecentFileCommand) || action->property("recentFiles").toBool())
      file->removeAction(action), action->deleteLater();
  }
  const std::vector<std::string> files = owner_.recentFiles();
  if (files.empty()) return;
  QAction* exit = ActionFor(kCmdExit);
  int number = 0;
  for (const std::string& path : files) {
    // The id uses the number before it is raised and the label after: the first file has id
    // kFirstRecentFileCommand and key 1. The list must not run past kLastRecentFileCommand, or the
    // surplus entries would not be recognized for removal at the next opening.
    const int id = kFirstRecentFileCommand + number;
    // A '&' of the path is shown, not taken for the entry's key; control characters show as symbols.
    const QString shown =
        WithVisibleControls(ShortenedPath(QString::fromStdString(path))).replace('&', QStringLiteral("&&"));
    // The path is filled in last, so a "%1" inside a file name is not taken for a placeholder.
    QAction* item = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(shown), file);
    item->setData(id);
    item->setEnabled(QueryCommandState(id).enabled);
    file->insertAction(exit, item);
  }
  QAction* separator = new QAction(file);
  separator->setSeparator(true);
  separator->setProperty("recentFiles", true);
  // Inserted after the files, so it stands between the last of them and Exit.
  file->insertAction(exit, separator);
}

// False means the command is disabled and was not run. A command that throws still gives true, as
// RunGuarded has reported the exception.
bool CMainFrame::OnCommand(int id) {
  if (!QueryCommandState(id).enabled) return false;
  RunGuarded([id] { RunCommand(id); });
  return true;
}

bool CMainFrame::event(QEvent* event) {
  // The scanner support sees each event first and may consume it. The pointer is tested because
  // events also arrive before OnCreate has set it.
  if (twain_ && twain_->ProcessEvent(event)) return true;
  return CVyxMDIFrameWnd::event(event);
}

void CMainFrame::RegisterFrameCommands() {
  // Caption channel buttons: red, green and blue on, all hidden until a picture frame is maximised.
  for (const char* name : {"Red", "Green", "Blue", "Alpha", "Composition"}) Caption().AddItem(name, Caption().Items().size());
  // Items 0 to 2 are red, green and blue, in the order they were added above.
  for (int item = 0; item < 3; ++item) Caption().SetItemState(item, 1, false);
  Caption().HideItems();

  struct Toggle {
    int id;
    ToolWindowId window;
  };
  for (const Toggle& toggle : {Toggle{kCmdBrushOptions, ToolWindowId::kBrush}, Toggle{kCmdPalette, ToolWindowId::kPalette},
                               Toggle{kCmdFillingOptions, ToolWindowId::kFill}, Toggle{kCmdInfoWindow, ToolWindowId::kInfo},
                               Toggle{kCmdGridOptions, ToolWindowId::kGrill}}) {
    if (GetToolWindow(toggle.window) == nullptr) continue;
    // The handlers outlive this loop, so they keep a copy of the window id.
    const ToolWindowId window = toggle.window;
    RegisterCommand(toggle.id, {[window] { ToggleToolWindow(window); },
                                [window] { return CommandState{true, IsToolWindowVisible(window)}; }});
  }
  if (GetToolWindow(ToolWindowId::kTool) != nullptr) {
    RegisterCommand(kCmdDrawingTools, {[this] { ToggleDrawingTools(); }, [] {
                                         // The check mark follows the window that
                                         // ToggleDrawingTools would act on: the composition tools
                                         // in composition mode or with a floating sprite,
                                         // otherwise the drawing tools.
                                         const CActiveDocument* document = UiState().activeDocument;
                                         const bool composition = document != nullptr &&
                                                                  (document->IsCompositionMode() || document->HasFloatingSprite());
                                         return CommandState{true, IsToolWindowVisible(composition ? ToolWindowId::kCompositionTools
                                                                                                   : ToolWindowId::kTool)};
                                       }});
  }
  if (GetToolWindow(ToolWindowId::kCompositionTools) != nullptr) {
    // Shares its handler with the drawing tools command. Being enabled only in composition mode or
    // with a floating sprite, it acts on the composition window whenever it can be run.
    RegisterCommand(kCmdCompositionTools, {[this] { ToggleDrawingTools(); }, [] {
                                             const CActiveDocument* document = UiState().activeDocument;
                                             const bool composition = document != nullptr &&
                                                                      (document->IsCompositionMode() || document->HasFloatingSprite());
                                             return CommandState{composition,
                                                                 composition && IsToolWindowVisible(ToolWindowId::kCompositionTools)};
                                           }});
  }
  RegisterCommand(kCmdToolBar, {[this] { toolBar_->setVisible(!toolBar_->isVisible()); },
                                [this] { return CommandState{true, toolBar_->isVisible()}; }});
  RegisterCommand(kCmdStatusBar, {[this] { progressBar_->setVisible(!progressBar_->isVisible()); },
                                  [this] { return CommandState{true, progressBar_->isVisible()}; }});
  RegisterCommand(kCmdFullScreenEdit, {[this] { ToggleFullScreenEdit(); }, {}});
  // Clearing drops the whole clipboard, but the command is enabled only while there is a picture
  // in it.
  RegisterCommand(kCmdEmptyClipboard, {[] { QGuiApplication::clipboard()->clear(); },
                                       [] { return CommandState{ClipboardHoldsPicture(), false}; }});
}

QAction* CMainFrame::ActionFor(int id) const { return FindCommandAction(menuBar(), id); }

// The bar is swapped first, so that the states go to the entries that will be shown.
void CMainFrame::UpdateCommandStates() {
  SyncMenuBar();
  UpdateItemStates();
}

void CMainFrame::RequestCommandStates() {
  // Until OnCreate has made the watch, requests are dropped; OnCreate ends with a full update of
  // its own.
  if (activity_ != nullptr) activity_->RequestUpdate();
}

// Takes any object that has actions among its descendants, so it serves menus outside the main bar
// as well.
void ApplyCommandStates(const QObject* menus) {
  for (QAction* action : menus->findChildren<QAction*>()) {
    const int id = ActionCommandId(action);
    // Separators and other entries without a command, and the titles of sub-menus, keep their
    // state.
    if (id == 0 || action->menu() != nullptr) continue;
    const CommandState state = QueryCommandState(id);
    action->setEnabled(state.enabled);
    // An entry is checkable only as long as it needs to be, and this is set before the mark. When
    // a checked entry goes off, it stays checkable for this pass so that the mark can be cleared,
    // and loses the property in the next one.
    action->setCheckable(state.checked || action->isChecked());
    action->setChecked(state.checked);
  }
}

void CMainFrame::UpdateItemStates() {
  ApplyCommandStates(menuBar());
  if (toolBar_ == nullptr) return;
  for (int index = 0; index < toolBar_->ButtonCount(); ++index) {
    const int id = toolBar_->Button(index).id;
    // Such buttons stand for no command.
    if (id <= 0) continue;
    const CommandState state = QueryCommandState(id);
    toolBar_->EnableButton(id, state.enabled);
    toolBar_->CheckButton(id, state.checked);
  }
}

// The channel buttons are shown only while the current sub-window is maximized.
void CMainFrame::UpdateCaptionButtons() {
  const bool show = MdiArea()->currentSubWindow() != nullptr && MdiArea()->currentSubWindow()->isMaximized();
  show ? Caption().ShowItems() : Caption().HideItems();
}

// Takes exactly five flags, in the order red, green, blue, alpha, composition.
void CMainFrame::SetChannelButtons(const int flags[5]) {
  for (int item = 0; item < 5; ++item) Caption().SetItemState(item, flags[item], true);
  UpdateCaptionButtons();
}

// Shows the command's status text and menu picture in the progress bar and returns the text. An id
// without a prompt gives an empty text and clears both.
std::string CMainFrame::GetMessageString(int id) {
  const char* prompt = CommandPrompt(id);
  std::string text = prompt != nullptr ? prompt : "";
  text = text.substr(0, text.find('\n'));
  if (progressBar_ == nullptr) return text;
  progressBar_->SetStatusText(text);
  const MenuPictureEntry* picture = prompt != nullptr ? GetMenuPicture(FindMenuPicture(id)) : nullptr;
  progressBar_->SetMenuPicture(picture != nullptr ? picture->normal.get() : nullptr);
  return text;
}

// With a document, the window that does not suit its mode is hidden before the other is toggled,
// so the two are not left open together. Without one, only the drawing tools are toggled.
void CMainFrame::ToggleDrawingTools() {
  const CActiveDocument* document = UiState().activeDocument;
  if (document == nullptr) {
    ToggleToolWindow(ToolWindowId::kTool);
  } else if (document->IsCompositionMode() || document->HasFloatingSprite()) {
    ShowToolWindow(ToolWindowId::kTool, false);
    ToggleToolWindow(ToolWindowId::kCompositionTools);
  } else {
    ShowToolWindow(ToolWindowId::kCompositionTools, false);
    ToggleToolWindow(ToolWindowId::kTool);
  }
}

void CMainFrame::ToggleFullScreenEdit() {
  if (fullScreen_) {
    // Leaving full screen puts back the rectangle saved on entering.
    fullScreen_ = false;
    setGeometry(savedGeometry_);
    return;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  savedGeometry_ = geometry();
  // The workspace's rectangle is made to cover the screen; the frame grows around it.
  const QRect frame = frameGeometry();
  const QRect client(MdiArea()->mapToGlobal(QPoint(0, 0)), MdiArea()->size());
  const QRect area = screen->geometry();
  // With the screen at 0,0 sized 1920 by 1080, and the frame reaching 8 pixels beyond the
  // workspace left and right, 80 above and 30 below, the frame goes to -8,-80 and measures 1936 by
  // 1190. Its borders and bars then lie off the screen.
  const int left = area.left() + frame.left() - client.left();
  const int top = area.top() + frame.top() - client.top();
  const int width = area.width() + (frame.right() - client.right()) + (client.left() - frame.left());
  const int height = area.height() + (frame.bottom() - client.bottom()) + (client.top() - frame.top());
  fullScreen_ = true;
  // geometry() excludes the desktop's frame: move the frame, size the inside.
  const QMargins decoration(geometry().left() - frame.left(), geometry().top() - frame.top(),
                            frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
  setGeometry(QRect(left, top, width, height).marginsRemoved(decoration));
}

void CMainFrame::StartAnimation() {
  if (animating_) return;
  // This flag says that animation is switched on; whether it is moving at the moment is told by
  // the timer.
  animating_ = true;
  WakeAnimation();
}

void CMainFrame::WakeAnimation() {
  // The quiet count starts again even when the timer is already running, so activity keeps
  // postponing the rest.
  quietTicks_ = 0;
  if (!animating_ || animationTimer_.isActive()) return;
  animationTimer_.start(kCaptionTicks, this);
  if (progressBar_ != nullptr) progressBar_->StartAnimation();
}

// Resting means switched on with the timer stopped; WakeAnimation ends it, while after
// StopAnimation only StartAnimation helps.
bool CMainFrame::IsAnimationResting() const { return animating_ && !animationTimer_.isActive(); }

void CMainFrame::StopAnimation() {
  if (!animating_) return;
  animationTimer_.stop();
  if (progressBar_ != nullptr) progressBar_->StopAnimation();
  animating_ = false;
  Caption().SelectIcon(0);
}

void CMainFrame::TickCaptionIcon() {
  // Keeps a tick that arrives while another is being handled from moving the icon twice.
  if (ticking_) return;
  ticking_ = true;
  // Ticks 1 to 30 after the last activity turn the icon, and the 31st stops the timer.
  if (++quietTicks_ > kCaptionTurn) {
    // A full turn without input: the animations rest as they look when switched off.
    animationTimer_.stop();
    if (progressBar_ != nullptr) progressBar_->StopAnimation();
    Caption().SelectIcon(0);
  } else {
    // The position is kept while resting, so the turn goes on from there after waking. Counting
    // runs 29, 28 and so on to 0, then back to 29.
    Caption().SelectIcon(captionIcon_);
    if (--captionIcon_ < 0) captionIcon_ = 29;
  }
  ticking_ = false;
}

void CMainFrame::timerEvent(QTimerEvent* event) {
  // Timers other than the caption's belong to the base class.
  if (event->timerId() == animationTimer_.timerId())
    TickCaptionIcon();
  else
    CVyxMDIFrameWnd::timerEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Announced before anything is saved or asked, and taken back with false when a document refuses
  // to close.
  if (onClosing_) onClosing_(true);
  // The guard lets closing go on when saving throws. The settings are written even if the user
  // then cancels.
  RunGuarded([] {
    // One write per settings file for the few hundred values saved at close.
    platform::RegistryBatch batch;
    SaveToolTipSettings();
    SaveToolWindowPositions();
    SaveApplicationSettings();
  });
  if (!CloseAllDocuments()) {
    event->ignore();
    if (onClosing_) onClosing_(false);
    return;
  }
  event->accept();
}

void CMainFrame::showEvent(QShowEvent* event) {
  CVyxMDIFrameWnd::showEvent(event);
  UpdateCommandStates();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // Web addresses among the dropped items are passed over.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().left(512).toStdString());
  event->acceptProposedAction();
  OpenDroppedPaths(paths);
}

void CMainFrame::OpenDroppedPaths(const std::vector<std::string>& paths) {
  platform::BeginBusy();
  for (const std::string& path : paths) {
    // Each path has its own guard: one that fails does not keep the others from opening, and
    // EndBusy is still reached to match BeginBusy.
    RunGuarded([&] {
      // Whatever is not an existing file is handed on as a folder, including a path that no longer
      // exists.
      if (IsExistingFile(path))
        owner_.openFile(path, true);
      else
        owner_.openFolder(path);
    });
  }
  platform::EndBusy();
}
