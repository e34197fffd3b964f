/*
 * Builds the main window and keeps its menus, tool bar and tool windows in step with the commands.
 * Clicks and accelerators run a command by its id through RunGuarded. Enabled and checked states
 * flow the other way: UpdateCommandStates asks for them on a timer, when a popup opens and when
 * the window is shown. OnCreate must run after the constructor, as it makes the child widgets that
 * the command handlers use. A second timer steps the caption icon while animation is on.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <sys/stat.h>

#include "app/commands.h"
#include "app/document_list.h"
#include "app/internal_error.h"
#include "app/main_menu.h"
#include "app/mdi_client.h"
#include "app/orvexky_app.h"
#include "app/program_resources.h"
#include "app/progress_bar.h"
#include "app/tool_windows.h"
#include "app/ui_state.h"
#include "picture/options.h"
#include "platform/ui_hooks.h"
#include "vyx/float_panel.h"
#include "vyx/picture_bitmap.h"
#include "vyx/theme_client.h"
#include "vyx/tool_tip_settings.h"

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that frame, so
// deleting an older frame leaves a newer one in place.
CMainFrame* gMainFrame = nullptr;

// Both are in milliseconds: ten icon steps and four state refreshes a second.
constexpr int kCaptionTicks = 100;
constexpr int kUpdateTicks = 250;

// The normal picture lies at the key and the disabled one at key + 1, such as 1037 and 1038. A
// picture that can't be copied is left out, and Qt then derives that mode from the other one.
QIcon ThemeIcon(int key) {
  QIcon icon;
  for (auto [offset, mode] : {std::pair{0, QIcon::Normal}, std::pair{1, QIcon::Disabled}}) {
    CPicture picture;
    if (CopyThemePicture(key + offset, &picture) == 0) continue;
    icon.addPixmap(QPixmap::fromImage(PictureToAlphaImage(&picture)), mode);
  }
  return icon;
}

// Gives -1 for a command without a tool-bar button, which leaves its menu item without an icon.
int ThemeKeyOf(int id) {
  for (const ToolBarButton& button : MainToolBarButtons())
    if (button.id == id) return button.themeKey;
  return -1;
}

// The clipboard may have no data object at all, hence the null check.
bool ClipboardHoldsPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && (data->hasImage() || data->hasFormat("image/bmp"));
}

// False for folders and missing paths alike; stat follows links, so a link to a regular file
// counts as a file.
bool IsExistingFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CMainFrame* MainFrame() { return gMainFrame; }

CMainFrame::CMainFrame() {
  // An accepted close deletes the frame, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("MainFrame");
  gMainFrame = this;
}

// The child widgets are destroyed only after this body, by the base classes, so whatever refers to
// them from outside is withdrawn here first. onDestroyed_ runs last, when the frame is no longer
// registered anywhere above.
CMainFrame::~CMainFrame() {
  if (gMainFrame == this) gMainFrame = nullptr;
  if (MainProgressBar() == progressBar_) SetMainProgressBar(nullptr);
  ForgetToolWindows();
  // Must name each id that RegisterFrameCommands can register, since several of those handlers
  // capture this frame and would outlive it.
  for (int id : {kCmdBrushOptions, kCmdPalette, kCmdFillingOptions, kCmdInfoWindow, kCmdGridOptions, kCmdDrawingTools,
                 kCmdCompositionTools, kCmdToolBar, kCmdStatusBar, kCmdFullScreenEdit, kCmdEmptyClipboard})
    UnregisterCommand(id);
  if (onDestroyed_) onDestroyed_();
}

int CMainFrame::OnCreate() {
  setMaximumSize(32000, 32000);
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  workspace_ = new CMDIClientWnd(client);
  // The stretch of 1 gives the workspace all spare height; the progress bar below keeps its own.
  layout->addWidget(workspace_, 1);
  progressBar_ = new CProgressBar(client);
  layout->addWidget(progressBar_);
  setCentralWidget(client);
  SetMainProgressBar(progressBar_);
  RegisterSnapWindow(workspace_, nullptr);

  // The order matters: the tool bar takes missing tool tips from the menu actions, and
  // RegisterFrameCommands skips tool windows that do not exist yet.
  BuildMenus();
  BuildToolBar();
  CreateToolWindows(this);
  RegisterFrameCommands();
  setAcceptDrops(true);

  SetActiveDocument(nullptr);
  if (AppliedOptions().EnableAnim != 0) StartAnimation();
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setWindowIcon(QPixmap::fromImage(LoadProgramImage(kFirstCaptionIconResource)));
  UpdateDocumentStatusText();
  progressBar_->UpdateBrushPreview();
  UpdateCommandStates();
  updateTimer_.start(kUpdateTicks, this);
  return 0;
}

// Turns the flat menu table into popups: -1 starts one, 0 adds a separator, and other ids become
// items of the popup last started. Rows before the first popup are dropped.
void CMainFrame::BuildMenus() {
  QMenu* popup = nullptr;
  for (const MenuItem& item : MainMenu()) {
    if (item.id == -1) {
      popup = menuBar()->addMenu(QString::fromUtf8(item.text));
      // Refreshed on opening too, so that the items are right without waiting for the next timer
      // tick.
      connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
      continue;
    }
    if (popup == nullptr) continue;
    if (item.id == 0) {
      popup->addSeparator();
      continue;
    }
    const QString text = QString::fromUtf8(item.text);
    const int tab = text.indexOf('\t');
    // Only the part before the tab is the item's text: "&New\tCtrl+N" gives "&New". The keys come
    // from the accelerator table below.
    QAction* action = popup->addAction(tab < 0 ? text : text.left(tab));
    action->setData(item.id);
    const int key = ThemeKeyOf(item.id);
    if (key >= 0) action->setIcon(ThemeIcon(key));
    const int id = item.id;
    connect(action, &QAction::triggered, this, [id] { RunGuarded([id] { RunCommand(id); }); });
    connect(action, &QAction::hovered, this, [this, id] { GetMessageString(id); });
    // One action is kept per id, so a second row with the same id would replace the first here and
    // miss the state updates.
    menuActions_[id] = action;
  }
  // Accelerators reach their command wherever the focus is in the main window.
  for (const Accelerator& accelerator : MainAccelerators()) {
    auto* shortcut = new QAction(this);
    shortcut->setShortcut(QKeySequence(QString::fromUtf8(accelerator.keys)));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    const int id = accelerator.id;
    // This hidden action is never disabled itself, so the command's state is asked at the moment
    // of the key press.
    connect(shortcut, &QAction::triggered, this, [id] {
      if (QueryCommandState(id).enabled) RunGuarded([id] { RunCommand(id); });
    });
    addAction(shortcut);
    // The item shows the keys but gets the narrower widget context. Two window-wide shortcuts with
    // the same keys would be ambiguous to Qt, and neither would trigger.
    if (QAction* item = ActionFor(id)) item->setShortcut(shortcut->shortcut()), item->setShortcutContext(Qt::WidgetShortcut);
  }
}

void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar("Standard");
  toolBar_->setObjectName("Standard");
  toolBar_->setIconSize(QSize(24, 24));
  for (const ToolBarButton& button : MainToolBarButtons()) {
    QAction* action = toolBar_->addAction(ThemeIcon(button.themeKey), QString());
    action->setData(button.id);
    if (const char* prompt = CommandPrompt(button.id)) {
      const std::string text = prompt;
      const size_t feed = text.find('\n');
      // The tool tip is the part after the line feed: "Show or hide the palette\nToggle Palette"
      // gives "Toggle Palette". A prompt without one is used whole. With no prompt at all the menu
      // text serves, so "&New" gives "New".
      action->setToolTip(QString::fromStdString(feed == std::string::npos ? text : text.substr(feed + 1)));
    } else if (QAction* item = ActionFor(button.id)) {
      action->setToolTip(item->text().remove('&'));
    }
    const int id = button.id;
    connect(action, &QAction::triggered, this, [id] { RunGuarded([id] { RunCommand(id); }); });
    connect(action, &QAction::hovered, this, [this, id] { GetMessageString(id); });
    toolActions_[id] = action;
  }
}

void CMainFrame::RegisterFrameCommands() {
  struct Toggle {
    int id;
    ToolWindowId window;
  };
  for (const Toggle& toggle : {Toggle{kCmdBrushOptions, ToolWindowId::kBrush}, Toggle{kCmdPalette, ToolWindowId::kPalette},
                               Toggle{kCmdFillingOptions, ToolWindowId::kFill}, Toggle{kCmdInfoWindow, ToolWindowId::kInfo},
                               Toggle{kCmdGridOptions, ToolWindowId::kGrill}}) {
    // A tool window that was not created gets no command.
    if (GetToolWindow(toggle.window) == nullptr) continue;
    const ToolWindowId window = toggle.window;
    RegisterCommand(toggle.id, {[window] { ToggleToolWindow(window); },
                                [window] { return CommandState{true, IsToolWindowVisible(window)}; }});
  }
  if (GetToolWindow(ToolWindowId::kTool) != nullptr) {
    // One command serves two windows: its check mark follows the composition tools while the
    // document is in composition mode or has a floating sprite, and the drawing tools otherwise.
    RegisterCommand(kCmdDrawingTools, {[this] { ToggleDrawingTools(); }, [] {
                                         const CActiveDocument* document = UiState().activeDocument;
                                         const bool composition = document != nullptr &&
                                                                  (document->IsCompositionMode() || document->HasFloatingSprite());
                                         return CommandState{true, IsToolWindowVisible(composition ? ToolWindowId::kCompositionTools
                                                                                                   : ToolWindowId::kTool)};
                                       }});
    // Shares the handler above but is enabled only in the composition case, where that handler
    // switches the composition tools.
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
  // Enabled only while the clipboard holds a picture, though clear() removes whatever is there.
  RegisterCommand(kCmdEmptyClipboard, {[] { QGuiApplication::clipboard()->clear(); },
                                       [] { return CommandState{ClipboardHoldsPicture(), false}; }});
}

// Null for a command that has no item in the main menu, such as kCmdCut.
QAction* CMainFrame::ActionFor(int id) const {
  auto found = menuActions_.find(id);
  return found == menuActions_.end() ? nullptr : found->second;
}

void CMainFrame::UpdateCommandStates() {
  for (auto* actions : {&menuActions_, &toolActions_}) {
    for (auto& [id, action] : *actions) {
      const CommandState state = QueryCommandState(id);
      action->setEnabled(state.enabled);
      // An action becomes checkable when its state is first checked. When the state drops,
      // isChecked() keeps it checkable for this pass so that the mark can be removed; the next
      // pass makes it plain again.
      action->setCheckable(state.checked || action->isChecked());
      action->setChecked(state.checked);
    }
  }
}

// Called on hover for its effect on the progress bar as much as for its result. The status text
// ends before the first line feed; a command without a prompt clears it.
std::string CMainFrame::GetMessageString(int id) {
  const char* prompt = CommandPrompt(id);
  std::string text = prompt != nullptr ? prompt : "";
  text = text.substr(0, text.find('\n'));
  if (progressBar_ == nullptr) return text;
  progressBar_->SetStatusText(text);
  // Static so that the address handed to the progress bar stays valid after the call; each hover
  // draws over the same picture.
  static CPicture menuPicture;
  const int key = ThemeKeyOf(id);
  // Needs a button and a prompt: kCmdFileNew has a button but no prompt, so the picture is
  // cleared.
  if (key >= 0 && prompt != nullptr) {
    RenderThemePicture(key, &menuPicture, 14, 14, progressBar_->palette().button().color());
    progressBar_->SetMenuPicture(&menuPicture);
  } else {
    progressBar_->SetMenuPicture(nullptr);
  }
  return text;
}

// The set that does not fit the document's mode is hidden before the other is toggled, so the two
// are not left open together. Without a document the drawing tools are toggled and the composition
// tools stay as they are.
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
    fullScreen_ = false;
    setGeometry(savedGeometry_);
    return;
  }
  // Without a screen nothing has changed yet, so fullScreen_ stays false and no old geometry is
  // restored later.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  savedGeometry_ = geometry();
  // The workspace's rectangle is made to cover the screen; the frame grows around it.
  const QRect frame = frameGeometry();
  const QRect client(workspace_->mapToGlobal(QPoint(0, 0)), workspace_->size());
  const QRect area = screen->geometry();
  // Moves the frame's edges out by their distance from the workspace. With the frame at 100 to
  // 909, the workspace at 110 to 899 and a screen 1920 wide from 0, left becomes -10 and width
  // 1920 + 10 + 10 = 1940, which puts the workspace at 0 to 1919.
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

// Does nothing when already running; StopAnimation likewise when stopped, so calls need not be
// paired.
void CMainFrame::StartAnimation() {
  if (animating_) return;
  animationTimer_.start(kCaptionTicks, this);
  animating_ = true;
  if (progressBar_ != nullptr) progressBar_->StartAnimation();
}

void CMainFrame::StopAnimation() {
  if (!animating_) return;
  animationTimer_.stop();
  if (progressBar_ != nullptr) progressBar_->StopAnimation();
  animating_ = false;
  // Puts the resting icon back, since the last tick may have left another one showing.
  setWindowIcon(QPixmap::fromImage(LoadProgramImage(kFirstCaptionIconResource)));
}

// Steps down through captionIcon_ and wraps from 0 to 29, giving 30 icons from
// kFirstCaptionIconResource - 29 up to kFirstCaptionIconResource, a round of three seconds.
// ticking_ turns away a tick that arrives while an icon is being set.
void CMainFrame::TickCaptionIcon() {
  if (ticking_) return;
  ticking_ = true;
  setWindowIcon(QPixmap::fromImage(LoadProgramImage(kFirstCaptionIconResource - captionIcon_)));
  if (--captionIcon_ < 0) captionIcon_ = 29;
  ticking_ = false;
}

void CMainFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() == animationTimer_.timerId())
    TickCaptionIcon();
  else if (event->timerId() == updateTimer_.timerId())
    UpdateCommandStates();
  else
    QMainWindow::timerEvent(event);
}

// Settings are saved before the documents are asked, so they are written even when the close is
// then refused. Ignoring the event keeps the window; accepting it lets Qt delete the frame.
void CMainFrame::closeEvent(QCloseEvent* event) {
  RunGuarded([] {
    SaveToolTipSettings();
    SaveToolWindowPositions();
    SaveApplicationSettings();
  });
  if (!CloseAllDocuments()) {
    event->ignore();
    return;
  }
  event->accept();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  UpdateCommandStates();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only if the drag was accepted here.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // Addresses that are not local files are passed over.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().left(512).toStdString());
  event->acceptProposedAction();
  OpenDroppedPaths(paths);
}

// Whatever is not an existing regular file goes to the catalog as a folder. Each path has a
// RunGuarded call of its own, with the busy state begun and ended outside it.
void CMainFrame::OpenDroppedPaths(const std::vector<std::string>& paths) {
  platform::BeginBusy();
  for (const std::string& path : paths) {
    RunGuarded([&] {
      if (IsExistingFile(path))
        TheApp().OpenAnyFile(path, true);
      else
        TheApp().OpenFolderInCatalog(path);
    });
  }
  platform::EndBusy();
}
