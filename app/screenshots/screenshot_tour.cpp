// The screenshot tour: starts the program as a user does, with a photo, and saves a picture of the screen
// for every menu, every window a menu item opens and every window an add-on command opens, then one of
// the program with its tool windows and explorer bar. Windows that come up modally are photographed and
// closed by a watcher, so each item returns. Run by scripts/screenshots.sh under an X server.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/filters_dlg.h"
#include "app/host_services.h"
#include "app/internal_error.h"
#include "app/loader_commands.h"
#include "app/main_frame.h"
#include "app/module_call.h"
#include "app/module_manager.h"
#include "app/orvexky_app.h"
#include "app/picture_documents.h"
#include "app/program_parts.h"
#include "docview/picture_document.h"

namespace {

QString g_folder;
int g_shot = 0;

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

// Saves the screen around `area` (the whole screen for an empty one).
void Shoot(const QString& name, QRect area = {}) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen->grabWindow(0);
  if (!area.isEmpty()) shot = shot.copy(area.adjusted(-12, -12, 12, 12).intersected(screen->geometry()));
  const QString file = FileName(name);
  shot.save(file);
  std::printf("%s\n", file.toLocal8Bit().constData());
}

// Photographs and closes every modal window that comes up, innermost first, after it has settled.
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
      clock_.start();
      return;
    }
    if (clock_.elapsed() < 700) return;
    Shoot(modal->windowTitle().isEmpty() ? QString("untitled") : modal->windowTitle(), modal->frameGeometry());
    seen_ = nullptr;
    modal->close();
  }

  QTimer timer_;
  QPointer<QWidget> seen_;
  QElapsedTimer clock_;
};

std::vector<QWidget*> VisibleWindows() {
  std::vector<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) windows.push_back(window);
  return windows;
}

// Whether the item would end the session, drop the photo or wait on hardware.
bool Skipped(const QString& text) {
  static const char* const kSkipped[] = {"Exit", "Close", "Acquire", "Select Source", "Full Screen Edit", "Print", "Contents"};
  for (const char* word : kSkipped)
    if (QString(text).remove('&').contains(word)) return true;
  return false;
}

// Opens the menu and its sub-menus for a picture each, then runs each item once.
void TourMenu(CMainFrame* frame, QAction* title) {
  QMenu* menu = title->menu();
  if (menu == nullptr) return;
  const QRect titleArea = frame->menuBar()->actionGeometry(title);
  menu->popup(frame->menuBar()->mapToGlobal(titleArea.bottomLeft()));
  Wait(400);
  Shoot("menu " + title->text(), menu->geometry().united(QRect(frame->menuBar()->mapToGlobal(titleArea.topLeft()), titleArea.size())));
  for (QAction* item : menu->actions()) {
    if (item->menu() == nullptr) continue;
    menu->setActiveAction(item);
    item->menu()->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
    Wait(400);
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
    Wait(600);
    // A bar switched off is switched on again once seen; tool windows switched on stay.
    if (QAction* again = FindItem(frame, path); again != nullptr && wasChecked && !again->isChecked()) {
      Shoot(path.back());
      again->trigger();
    }
    // A window the item showed without a modal run (a tool window) is photographed where it stands.
    for (QWidget* window : VisibleWindows())
      if (std::find(before.begin(), before.end(), window) == before.end()) Shoot(window->windowTitle(), window->frameGeometry());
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
      Wait(300);
    }
}

// The README's picture alone: the photo with the drawing tools, the palette and the explorer bar.
void ReadmePicture(COrvexKyApp& app) {
  CMainFrame* frame = app.Frame();
  frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  frame->showMaximized();
  // The splash and the opening animation come first.
  Wait(4000);
  for (const char* name : {"Drawing Tools", "&Palette"})
    for (QAction* title : frame->menuBar()->actions())
      if (title->menu() != nullptr)
        for (QAction* item : title->menu()->actions())
          if (item->text() == name && !item->isChecked()) item->trigger();
  Wait(1500);
  Shoot("readme");
}

void Tour(COrvexKyApp& app, const std::string& photo) {
  CMainFrame* frame = app.Frame();
  // Without a window manager nothing maximises the frame: it takes the screen itself.
  frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  frame->showMaximized();
  // The splash and the opening animation come first.
  Wait(4000);
  Shoot("program");
  ModalWatcher watcher;
  for (QAction* title : frame->menuBar()->actions()) TourMenu(frame, title);
  RunMenuItems(frame);
  RunAddonCommands();
  // The README's picture: the photo, opened afresh over what the items made of it, with the tool windows
  // and the explorer bar.
  app.OpenAnyFile(photo, false);
  Wait(800);
  for (QWidget* window : VisibleWindows())
    if (window != frame && window->isWindow() && window->parentWidget() == nullptr && !window->inherits("QDialog")) window->raise();
  Wait(500);
  Shoot("program with tool windows");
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
