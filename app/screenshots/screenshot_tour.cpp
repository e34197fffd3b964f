// The screenshot tour: starts the program as a user does, with a photo, and saves a picture of the screen
// for every menu, every window a menu item opens and every window an add-on command opens, then one of
// the program with its tool windows and explorer bar. Windows that come up modally are photographed and
// closed by a watcher, so each item returns. Run by scripts/screenshots.sh under an X server.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/filter_host/filters_dlg.h"
#include "app/addon_host/host_services.h"
#include "app/shell/internal_error.h"
#include "app/addon_host/loader_commands.h"
#include "app/shell/main_frame.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/program/program_parts.h"
#include "app/shell/splash_window.h"
#include "app/shell/tool_windows.h"
#include "dialogs/brush_options_dlg.h"
#include "docview/picture_document.h"
#include "docview/tool_palette_dlg.h"
#include "vyx/control_room.h"

namespace {

QString g_folder;
int g_shot = 0;
// Every layout fault the tour saw, window by window.
std::vector<std::string> g_layoutFaults;

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QString FileName(const QString& name) {
  QString clean;
  for (const QChar c : name) clean += c.isLetterOrNumber() ? c.toLower() : QChar('-');
  while (clean.contains("--")) clean.replace("--", "-");
  return QString("%1/%2-%3.png").arg(g_folder).arg(++g_shot, 3, 10, QChar('0')).arg(clean.left(60));
}

// The screen around `area` (the whole screen for an empty one).
QImage Grab(QRect area) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen->grabWindow(0);
  if (!area.isEmpty()) shot = shot.copy(area.adjusted(-12, -12, 12, 12).intersected(screen->geometry()));
  return shot.toImage();
}

// Saves the screen around `area` as it is now.
void Shoot(const QString& name, QRect area = {}) {
  const QString file = FileName(name);
  Grab(area).save(file);
  std::printf("%s\n", file.toLocal8Bit().constData());
}

// Tells what a user would see as broken in a window of the suite's look, and a window that does not
// fit the screen.
void ReportLayout(const QWidget* window) {
  std::vector<std::string> faults = LayoutFaults(window);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (const QRect frame = window->frameGeometry(); !screen.contains(frame))
    faults.push_back("window at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                     std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " beyond the screen");
  for (const std::string& fault : faults) {
    g_layoutFaults.push_back(window->windowTitle().toStdString() + ": " + fault);
    std::printf("  layout: %s\n", g_layoutFaults.back().c_str());
  }
  std::fflush(stdout);
}

// The list of the tour's layout faults, beside its pictures.
void WriteLayoutFaults() {
  QFile file(g_folder + "/layout-faults.txt");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  for (const std::string& fault : g_layoutFaults) file.write((fault + "\n").c_str());
  std::printf("%zu layout faults\n", g_layoutFaults.size());
}

// Whether a picture of the area no longer changes: the same picture three times in a row, 100 ms apart.
class SettleClock {
 public:
  bool Settled(QRect area) {
    QImage now = Grab(area);
    same_ = now == last_ ? same_ + 1 : 0;
    last_ = std::move(now);
    return same_ >= 2;
  }

 private:
  QImage last_;
  int same_ = 0;
};

// Waits until the area stops changing (an opening animation, a preview a worker draws, a repaint), at
// most `limit` ms.
void WaitUntilSettled(QRect area = {}, int limit = 8000) {
  SettleClock clock;
  QElapsedTimer elapsed;
  elapsed.start();
  do Wait(100);
  while (!clock.Settled(area) && elapsed.elapsed() < limit);
}

// Waits until the window is on the screen (mapped and exposed), at most `limit` ms: before then the
// screen shows what lies under it, which looks settled too. False when it did not come up in time.
bool WaitUntilExposed(const QWidget* window, int limit = 8000) {
  QElapsedTimer elapsed;
  elapsed.start();
  const auto exposed = [window] { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); };
  while (!exposed() && elapsed.elapsed() < limit) Wait(50);
  return exposed();
}

// Photographs a window once it has settled, unless it closed meanwhile. It is brought to the front
// first, so that no other window covers it.
void ShootSettled(const QPointer<QWidget>& window) {
  if (window == nullptr) return;
  window->raise();
  WaitUntilExposed(window);
  WaitUntilSettled(window->frameGeometry());
  if (window == nullptr || !window->isVisible()) return;
  Shoot(window->windowTitle().isEmpty() ? QString("untitled") : window->windowTitle(), window->frameGeometry());
  ReportLayout(window);
}

// Photographs and closes every modal window that comes up, innermost first, once it is on the screen and
// its picture has stopped changing (its opening animation and any preview a worker draws are done).
class ModalWatcher : public QObject {
 public:
  ModalWatcher() {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start();
  }

 private:
  void Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      seen_ = nullptr;
      return;
    }
    if (modal != seen_) {
      seen_ = modal;
      modal->raise();
      settle_ = SettleClock();
      clock_.start();
      return;
    }
    const bool exposed = modal->windowHandle() != nullptr && modal->windowHandle()->isExposed();
    if (!(exposed && settle_.Settled(modal->frameGeometry())) && clock_.elapsed() < 8000) return;
    Shoot(modal->windowTitle().isEmpty() ? QString("untitled") : modal->windowTitle(), modal->frameGeometry());
    ReportLayout(modal);
    seen_ = nullptr;
    modal->close();
  }

  QTimer timer_;
  QPointer<QWidget> seen_;
  SettleClock settle_;
  QElapsedTimer clock_;
};

std::vector<QWidget*> VisibleWindows() {
  std::vector<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) windows.push_back(window);
  return windows;
}

// The windows shown now that were not in `before`; guarded, as waiting on one lets another close.
std::vector<QPointer<QWidget>> NewWindows(const std::vector<QWidget*>& before) {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* window : VisibleWindows())
    if (std::find(before.begin(), before.end(), window) == before.end()) windows.emplace_back(window);
  return windows;
}

// Whether the item would end the session, drop the photo or wait on hardware.
bool Skipped(const QString& text) {
  static const char* const kSkipped[] = {"Exit", "Close", "Acquire", "Select Source", "Full Screen Edit", "Print", "Contents"};
  for (const char* word : kSkipped)
    if (QString(text).remove('&').contains(word)) return true;
  return false;
}

// Opens a menu at the point and waits until it is drawn; asked again when the first asking did not
// take (a menu asked for while the one before it still closes).
void PopUp(QMenu* menu, QPoint at) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    menu->popup(at);
    if (WaitUntilExposed(menu, 3000) && menu->isVisible()) break;
    menu->hide();
    Wait(200);
  }
  WaitUntilSettled(menu->geometry());
}

// Opens the menu and its sub-menus for a picture each, then runs each item once.
void TourMenu(CMainFrame* frame, QAction* title) {
  QMenu* menu = title->menu();
  if (menu == nullptr) return;
  const QRect titleArea = frame->menuBar()->actionGeometry(title);
  PopUp(menu, frame->menuBar()->mapToGlobal(titleArea.bottomLeft()));
  Shoot("menu " + title->text(), menu->geometry().united(QRect(frame->menuBar()->mapToGlobal(titleArea.topLeft()), titleArea.size())));
  for (QAction* item : menu->actions()) {
    if (item->menu() == nullptr) continue;
    menu->setActiveAction(item);
    PopUp(item->menu(), menu->mapToGlobal(menu->actionGeometry(item).topRight()));
    Shoot("menu " + title->text() + " " + item->text(), menu->geometry().united(item->menu()->geometry()));
    item->menu()->hide();
  }
  menu->hide();
  Wait(100);
}

// An item of the menu bar by the texts of its menu, its sub-menu (or empty) and itself. The bar is
// looked at afresh each time: an item may change it (another document's menus).
QAction* FindItem(CMainFrame* frame, const QStringList& path) {
  QList<QAction*> level = frame->menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& text : path) {
    found = nullptr;
    for (QAction* action : level)
      if (action->text() == text) found = action;
    if (found == nullptr) return nullptr;
    if (found->menu() != nullptr) level = found->menu()->actions();
  }
  return found;
}

void CollectItems(QMenu* menu, const QStringList& at, std::vector<QStringList>& items) {
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) continue;
    if (item->menu() != nullptr)
      CollectItems(item->menu(), at + QStringList(item->text()), items);
    else
      items.push_back(at + QStringList(item->text()));
  }
}

void RunMenuItems(CMainFrame* frame) {
  std::vector<QStringList> items;
  for (QAction* title : frame->menuBar()->actions())
    if (title->menu() != nullptr) CollectItems(title->menu(), QStringList(title->text()), items);
  std::set<QString> done;
  for (const QStringList& path : items) {
    QAction* item = FindItem(frame, path);
    if (item == nullptr || !item->isEnabled() || Skipped(path.back()) || !done.insert(path.join('/')).second) continue;
    const std::vector<QWidget*> before = VisibleWindows();
    const bool wasChecked = item->isCheckable() && item->isChecked();
    item->trigger();
    // What the item changes without a window of its own (a bar switched off) is on the screen once the
    // events it posted are handled; a window it shows is waited for below.
    Wait(200);
    // A bar switched off is switched on again once seen; tool windows switched on stay.
    if (QAction* again = FindItem(frame, path); again != nullptr && wasChecked && !again->isChecked()) {
      Shoot(path.back());
      again->trigger();
      Wait(200);
    }
    // A window the item showed without a modal run (a tool window) is photographed where it stands.
    for (const QPointer<QWidget>& window : NewWindows(before))
      if (window != nullptr && window->isVisible()) ShootSettled(window);
  }
}

// Runs every add-on command the explorer bar lists, as its double-click would, but with the options
// dialog of a saver shown before any file is chosen.
void RunAddonCommands() {
  for (auto& module : ModuleList())
    for (auto& command : module->commands) {
      std::printf("command %s\n", command->Text().c_str());
      std::fflush(stdout);
      COrvexKyPictureDoc* document = ActivePictureDocument();
      CServiceDocument* service = DocumentHost() != nullptr ? DocumentHost()->ActiveDocument() : nullptr;
      switch (command->Kind()) {
        case kCommandSaver:
          if (document != nullptr)
            SaveWithModule(*command, document->GetPicture(), (g_folder + "/saved.out").toLocal8Bit().constData());
          break;
        case kCommandFilter:
          if (service != nullptr) ApplyModuleCommand(*command, service);
          break;
        case kCommandPluginFilter:
          if (service != nullptr) RunFilterPluginCommand(*command, service, nullptr);
          break;
        case kCommandGenerator: RunLoaderCommand(*command, false); break;
        default: break;
      }
      // The command's modal windows were photographed while it ran.
      Wait(100);
    }
}

QAbstractButton* ButtonByText(const QWidget* window, const QString& text) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->text().remove('&') == text) return button;
  return nullptr;
}

// Chooses every brush of the brush libraries in the Brush Options window, photographing the window once
// per library, and opens the options window of each brush that has one, with its Pattern Options.
void TourBrushes() {
  ShowToolWindow(ToolWindowId::kBrush, true);
  auto* window = dynamic_cast<CBrushOptionsDlg*>(GetToolWindow(ToolWindowId::kBrush));
  if (window == nullptr) return;
  auto* tree = Item<QTreeWidget>(window, kBrushTree);
  auto* advanced = Item<QAbstractButton>(window, kBrushAdvancedButton);
  for (int l = 0; l < tree->topLevelItemCount(); ++l) {
    QTreeWidgetItem* library = tree->topLevelItem(l);
    library->setExpanded(true);
    for (int b = 0; b < library->childCount(); ++b) {
      tree->setCurrentItem(library->child(b));
      WaitUntilSettled(window->frameGeometry());
      std::printf("brush %s / %s\n", library->text(0).toLocal8Bit().constData(),
                  library->child(b)->text(0).toLocal8Bit().constData());
      if (b == 0) ShootSettled(window);
      if (!advanced->isEnabled()) continue;
      const std::vector<QWidget*> before = VisibleWindows();
      advanced->click();
      for (const QPointer<QWidget>& options : NewWindows(before)) {
        if (options == nullptr || !options->isVisible()) continue;
        ShootSettled(options);
        // The brushes' Pattern Options come up modally from the options window's "Options" button.
        if (QAbstractButton* pattern = options != nullptr ? ButtonByText(options, "Options") : nullptr) pattern->click();
        if (QAbstractButton* close = options != nullptr ? ButtonByText(options, "Close") : nullptr) close->click();
        Wait(200);
      }
    }
    library->setExpanded(false);
  }
}

// The Undo/Redo Buffers window, which a button of the drawing tools opens for the active picture; the
// modal watcher photographs and closes it.
void TourUndoBuffers() {
  ShowToolWindow(ToolWindowId::kTool, true);
  auto* button = qobject_cast<QAbstractButton*>(FindControl(GetToolWindow(ToolWindowId::kTool), kPaletteUndoInfo));
  if (button != nullptr && button->isEnabled()) button->click();
  Wait(100);
}

// Waits until the splash has gone and the screen has settled after it (the opening animation, the photo).
void WaitForStart(const CMainFrame* frame) {
  QElapsedTimer elapsed;
  elapsed.start();
  const auto splashShown = [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && dynamic_cast<CSplashWnd*>(window) != nullptr) return true;
    return false;
  };
  do Wait(100);
  while (splashShown() && elapsed.elapsed() < 15000);
  // The documents' area, without the status bar's animation.
  const QWidget* documents = frame->centralWidget();
  WaitUntilSettled(documents != nullptr ? QRect(documents->mapToGlobal(QPoint(0, 0)), documents->size()) : QRect());
}

// Waits until the windows beside the main frame (tool windows, the explorer bar) have settled.
void SettleWindowsBeside(const CMainFrame* frame) {
  for (QWidget* window : VisibleWindows())
    if (window != frame) WaitUntilSettled(window->frameGeometry(), 2000);
}

// The README's picture alone: the photo with the drawing tools, the palette and the explorer bar.
void ReadmePicture(COrvexKyApp& app) {
  CMainFrame* frame = app.Frame();
  frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  frame->showMaximized();
  WaitForStart(frame);
  for (const char* name : {"Drawing Tools", "&Palette"})
    for (QAction* title : frame->menuBar()->actions())
      if (title->menu() != nullptr)
        for (QAction* item : title->menu()->actions())
          if (item->text() == name && !item->isChecked()) item->trigger();
  SettleWindowsBeside(frame);
  Shoot("readme");
}

void Tour(COrvexKyApp& app, const std::string& photo) {
  CMainFrame* frame = app.Frame();
  // Without a window manager nothing maximises the frame: it takes the screen itself.
  frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  frame->showMaximized();
  WaitForStart(frame);
  Shoot("program");
  ModalWatcher watcher;
  for (QAction* title : frame->menuBar()->actions()) TourMenu(frame, title);
  RunMenuItems(frame);
  TourUndoBuffers();
  TourBrushes();
  RunAddonCommands();
  // The README's picture: the photo, opened afresh over what the items made of it, with the tool windows
  // and the explorer bar.
  app.OpenAnyFile(photo, false);
  WaitForStart(frame);
  for (QWidget* window : VisibleWindows())
    if (window != frame && window->isWindow() && window->parentWidget() == nullptr && !window->inherits("QDialog")) window->raise();
  SettleWindowsBeside(frame);
  Shoot("program with tool windows");
  WriteLayoutFaults();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <output folder> <product programs folder> <photo> [readme]\n", argv[0]);
    return 2;
  }
  COrvexKyApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  g_folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_folder);
  InstallProgramParts();
  COrvexKyApp app({argv[3]}, std::string(argv[2]) + "/orvexky");
  if (app.InitInstance() == 0) return 1;
  const std::string photo = argv[3];
  const bool readme = argc > 4 && std::string(argv[4]) == "readme";
  QTimer::singleShot(0, [&app, &photo, readme] {
    if (readme)
      ReadmePicture(app);
    else
      Tour(app, photo);
    QApplication::exit(0);
  });
  return app.Run();
}
