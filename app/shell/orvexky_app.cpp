/*
 * Runs the program from start to end: the constructor queues the named start-up steps,
 * InitInstance runs them, Run holds the event loop, and the destructor takes down what is left.
 * The steps depend on their order, as later ones use the folders, settings and frame that earlier
 * ones set up. Files reach OpenAnyFile from the command line, from a later start's hand-off, from
 * the recent-file commands and from the frame, and go on through Seams() to whatever opens them.
 * Empty seams are skipped.
 */
#include "app/shell/orvexky_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/shell/about_dialog.h"
#include "app/shell/app_ui_hooks.h"
#include "app/shell/command_line.h"
#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/internal_error.h"
#include "app/shell/main_frame.h"
#include "app/shell/product_folder.h"
#include "app/desktop/single_instance.h"
#include "app/shell/splash_window.h"
#include "app/shell/termination_signal.h"
#include "app/shell/ui_state.h"
#include "picture/file_helpers.h"
#include "picture/settings.h"
#include "vyx/picture_menu.h"
#include "vyx/shared_dialogs.h"
#include "vyx/system_fonts.h"
#include "platform/qt/qt_clipboard.h"
#include "vyx/theme_client.h"
#include "vyx/tool_bar.h"
#include "vyx/tool_tip_settings.h"

namespace {

// Set by the constructor; the destructor clears it only while it still names that object, so a
// newer application object stays registered.
COrvexKyApp* gApp = nullptr;

constexpr const char* kDisplayWarning =
    "Orvex Ky needs a 64K colors display at least to work. So it may not works correctly using the current "
    "installed display driver";

// A start that gave up says so where its user looks: a user who opened a file from the desktop sees no
// standard error, so on a display the reason shows in a message box as well.
void TellStartGaveUp(const std::string& reason) {
  // These platforms show no window to a user who could press OK, so a modal box would hold up the
  // start for good.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return;
  QMessageBox box(QMessageBox::Warning, "Orvex Ky", QString::fromStdString(reason), QMessageBox::Ok);
  box.exec();
}

}  // namespace

HostSeams& Seams() {
  static HostSeams seams;
  return seams;
}

COrvexKyApp& TheApp() { return *gApp; }

COrvexKyApp::COrvexKyApp(std::vector<std::string> arguments, std::string programPath)
    : arguments_(std::move(arguments)), programPath_(std::move(programPath)) {
  gApp = this;
  platform::UseDesktopClipboard();
  LoadToolTipSettings();
  SetOptionsDeliverable(8, true);
  BuildSteps();
}

// The command handlers capture this object, so they go first; ids whose seam was empty were not
// registered but are listed all the same. The frame is deleted while gApp is still set, so that
// code run by its destruction can reach TheApp(), and its destroyed handler then clears frame_.
COrvexKyApp::~COrvexKyApp() {
  for (int id : {kCmdAbout, kCmdExit, kCmdCloseAll, kCmdFileNew, kCmdNewComposition}) UnregisterCommand(id);
  for (int number = 0; number < kRecentFileCount; ++number) UnregisterCommand(kFirstRecentFileCommand + number);
  if (frame_ != nullptr) delete frame_;
  splash_.reset();
  FreeSplashPicture();
  InstallAppUiHooks(false);
  if (gApp == this) gApp = nullptr;
}

// A step returns nonzero to let start-up go on and 0 to end it, as when another copy has taken
// over the arguments.
void COrvexKyApp::BuildSteps() {
  steps_.Add("single-instance", [this] {
    instance_ = std::make_unique<CSingleInstance>();
    std::vector<std::string> arguments = arguments_;
    switch (instance_->Start(arguments)) {
      case CSingleInstance::Role::kFirst:
        return 1;
      case CSingleInstance::Role::kHandedOff:
        handedOff_ = true;
        return 0;
      case CSingleInstance::Role::kGaveUp:
        // Makes StartupExitCode return 1; a successful hand-off also ends start-up but leaves the
        // code at 0.
        handOffFailed_ = true;
        TellStartGaveUp(instance_->GaveUpReason());
        return 0;
    }
    return 0;
  });
  steps_.Add("product-folder", [this] {
    productDir_ = RepairProductDir(programPath_);
    return 1;
  });
  steps_.Add("companion-runtime", [this] {
    RepairCompanionRuntimePath(productDir_);
    return 1;
  });
  steps_.Add("help-folder", [this] {
    helpDir_ = RepairHelpDir(productDir_);
    return 1;
  });
  steps_.Add("online-help", [this] {
    httpDir_ = RepairHttpDir();
    return 1;
  });
  steps_.Add("display-check", [this] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 64K colours need 16 bits, so a depth of 15 brings the warning and 16 does not. Start-up goes
    // on after it, as the step still returns 1. The settings batch ends first so that nothing
    // waits unwritten while the box is open.
    if (screen != nullptr && screen->depth() <= 15) {
      startupSettings_.reset();
      QMessageBox box(QMessageBox::Critical, "Orvex Ky - Warning", kDisplayWarning, QMessageBox::Ok,
                      QApplication::activeWindow());
      box.exec();
    }
    return 1;
  });
  steps_.Add("splash", [this] {
    LoadSplashPicture();
    splash_ = std::make_unique<CSplashWnd>();
    splash_->setWindowTitle("Loading Orvex Ky...");
    if (splash_->Create(SplashPicture())) {
      splash_->show();
      // Lets the window appear before start-up goes on without the event loop.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      splash_->repaint();
    }
    return 1;
  });
  steps_.Add("startup-registration", [] {
    if (Seams().runStartupRegistration) Seams().runStartupRegistration();
    return 1;
  });
  steps_.Add("window-registry", [this] {
    atoms_.SetName("OrvexKy");
    return 1;
  });
  steps_.Add("options", [this] {
    LoadOptions(options_);
    return 1;
  });
  steps_.Add("theme", [] { return LoadThemeOrReport(); });
  steps_.Add("settings", [] {
    InstallAppUiHooks(true);
    if (Seams().loadHelpSettings) Seams().loadHelpSettings();
    LoadSystemFonts();
    InitializeSharedDialogs();
    LoadApplicationSettings();
    int count = 0;
    GetScreenFontNames(&count);
    return 1;
  });
  steps_.Add("module-lists", [] {
    if (Seams().loadModuleLists) Seams().loadModuleLists();
    return 1;
  });
  steps_.Add("document-templates", [] {
    LoadSystemFonts();
    AddRegisteredTemplates();
    return 1;
  });
  // Must come before "show", which uses frame_ without a null test; a failed creation returns 0 to
  // keep start-up from getting there.
  steps_.Add("main-frame", [this] { return CreateMainFrame(); });
  steps_.Add("show", [this] {
    ShowMainFrame();
    return 1;
  });
  steps_.Add("file-types", [] {
    if (Seams().registerCompositionFileTypes) Seams().registerCompositionFileTypes();
    return 1;
  });
  steps_.Add("command-line", [this] {
    startupSettings_.reset();
    // From here on the frame is up: a termination signal closes it as Exit does, dialogs first.
    EndStartup();
    // Later starts waited for their answer; what they handed over runs now that the frame is up, unless
    // a termination signal came meanwhile: they then run as the copy that follows this one. Hand-offs are
    // taken before this copy's own files are opened, so that a box about one of them does not keep later
    // starts waiting: they are taken while it is open, as at any other time.
    if (instance_)
      instance_->SetReceiver([this](const std::vector<std::string>& handed) { OnHandOff(handed); },
                             [] { return !TerminationRequested(); });
    // Each argument has its own guard, so that an exception from one file does not keep the next
    // from opening.
    for (const std::string& argument : arguments_) RunGuarded([&] { ProcessCommandLine(argument); });
    return 1;
  });
}

// The result stays 0 when an exception cuts the steps short, so the program then ends as it does
// when a step returns 0. The second reset is for runs that stopped before a step had ended the
// batch; on an empty optional it does nothing.
int COrvexKyApp::InitInstance() {
  int result = 0;
  startupSettings_.emplace();
  RunGuarded([&] { result = steps_.Run(); });
  startupSettings_.reset();
  if (result == 0) {
    splash_.reset();
    FreeSplashPicture();
  }
  return result;
}

int COrvexKyApp::Run() {
  for (;;) {
    try {
      return QApplication::exec();
    } catch (...) {
      ReportInternalError();
    }
  }
}

int COrvexKyApp::CreateMainFrame() {
  if (splash_) splash_->repaint();
  auto* frame = new CMainFrame({[this] { return RecentFiles(); },
                                [this](const std::string& path, bool addToRecent) { return OpenAnyFile(path, addToRecent); },
                                [this](const std::string& folder) { OpenFolderInCatalog(folder); }});
  if (frame->OnCreate() != 0) {
    delete frame;
    return 0;
  }
  frame_ = frame;
  // Asking for winId makes Qt create the native window if there is none yet, so the handle exists
  // before the frame is shown.
  atoms_.SetWindow(static_cast<std::uintptr_t>(frame->winId()));
  // The frame may be deleted elsewhere than in the destructor; this keeps frame_ from dangling.
  // The handler captures this object, which therefore has to outlive the frame.
  QObject::connect(frame, &QObject::destroyed, [this, frame] {
    if (frame_ == frame) frame_ = nullptr;
  });
  // Once closing begins, later starts are refused: they wait for this copy to end and run on their own.
  frame->SetOnClosing([this](bool closing) {
    if (instance_) instance_->SetClosing(closing);
  });
  // Module records live as long as the frame: a cancelled close keeps them.
  frame->SetOnDestroyed([this] {
    endingSettings_.emplace();
    if (Seams().freeModuleLists) Seams().freeModuleLists();
    CloseInstanceMapping();
  });
  RegisterAppCommands();
  if (Seams().frameCreated) Seams().frameCreated(frame);
  return 1;
}

void COrvexKyApp::ShowMainFrame() {
  splash_.reset();
  FreeSplashPicture();
  // Without a window manager nothing maximises the window: it then covers the screen's free area itself.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
  frame_->showMaximized();
  frame_->update();
  const bool quit = !qEnvironmentVariableIsEmpty(kQuitWhenShownVariable);
  // Both variables count when set to anything but an empty text, even "0". The timer fires once
  // the event loop runs, and with frame_ as its context it is dropped if the frame goes first.
  if (quit || !qEnvironmentVariableIsEmpty(kSayWhenShownVariable)) {
    // Start-up measurement and smoke tests: say what was built, then (when asked to) close as the user would.
    QTimer::singleShot(0, frame_, [this, quit] {
      std::string menus;
      for (QAction* menu : frame_->menuBar()->actions())
        if (menu->isVisible()) menus += (menus.empty() ? "" : ",") + menu->text().remove('&').toStdString();
      std::printf("main frame shown: menus %s; tool bar buttons %d\n", menus.c_str(),
                  frame_->ToolBar()->ButtonCount());
      // Standard output to a pipe is buffered, so without the flush a waiting reader might see the
      // line only when the program ends.
      std::fflush(stdout);
      if (quit) frame_->close();
    });
  }
}

void COrvexKyApp::CloseInstanceMapping() {
  if (instance_) instance_->Close();
}

// The seams for the New and recent-file commands are tested once, here: one filled in after the
// frame is created gets no command.
void COrvexKyApp::RegisterAppCommands() {
  RegisterCommand(kCmdAbout, {[this] { OnAppAbout(); }, {}});
  RegisterCommand(kCmdExit, {[this] { OnAppExit(); }, {}});
  RegisterCommand(kCmdCloseAll, {[this] { OnCloseAll(); }, {}});
  if (Seams().newPicture) RegisterCommand(kCmdFileNew, {[] { Seams().newPicture(); }, {}});
  if (Seams().newComposition) RegisterCommand(kCmdNewComposition, {[] { Seams().newComposition(); }, {}});
  if (Seams().openAnyFile) {
    for (int number = 0; number < kRecentFileCount; ++number) {
      RegisterCommand(kFirstRecentFileCommand + number, {[this, number] {
                        // The list is read when the command runs, not when it is registered, since
                        // opening a file reorders it. A number past its end does nothing, such as
                        // index 2 of a two-file list.
                        const std::vector<std::string> files = RecentFiles();
                        if (number < static_cast<int>(files.size())) OpenAnyFile(files[number], true);
                      }, {}});
    }
  }
}

void COrvexKyApp::ProcessCommandLine(const std::string& text) {
  for (const CommandStep& step : ParseCommandLine(text, IsExistingFile)) {
    switch (step.action) {
      case CommandAction::kNewPicture:
        if (Seams().newPicture) Seams().newPicture();
        break;
      case CommandAction::kNewComposition:
        if (Seams().newComposition) Seams().newComposition();
        break;
      case CommandAction::kPastePicture:
        if (Seams().pasteHandedPicture) Seams().pasteHandedPicture();
        break;
      case CommandAction::kShowFolderInCatalog:
        OpenFolderInCatalog(step.path);
        break;
      case CommandAction::kOpenFile:
        OpenAnyFile(step.path, true);
        break;
    }
  }
}

void COrvexKyApp::OnHandOff(const std::vector<std::string>& arguments) {
  if (frame_ != nullptr) {
    frame_->showNormal();
    frame_->raise();
    frame_->activateWindow();
  }
  for (const std::string& argument : arguments) RunGuarded([&] { ProcessCommandLine(argument); });
}

bool COrvexKyApp::OpenAnyFile(const std::string& path, bool addToRecent) {
  if (!Seams().openAnyFile) return false;
  const bool opened = Seams().openAnyFile(path, addToRecent);
  // A file that failed to open stays out of the recent list, even when adding it was asked for.
  if (opened && addToRecent) AddToRecentFileList(path);
  return opened;
}

void COrvexKyApp::OpenFolderInCatalog(const std::string& folder) {
  if (Seams().showFolderInCatalog) Seams().showFolderInCatalog(folder);
}

// The path moves to the front instead of appearing twice: with a, b, c stored, adding c writes c,
// a, b. An eleventh file pushes the last one out. Paths are compared as text, so two spellings of
// one file count as two.
int COrvexKyApp::AddToRecentFileList(const std::string& path) {
  if (!IsExistingFile(path)) return 0;
  std::vector<std::string> files = RecentFiles();
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (files.size() > static_cast<size_t>(kRecentFileCount)) files.resize(kRecentFileCount);
  for (size_t i = 0; i < files.size(); ++i) WriteSettingString(kRecentFileSection, "File" + std::to_string(i + 1), files[i]);
  return 1;
}

// Empty entries are dropped and the rest close up: with just File1 and File3 set, they are at
// index 0 and 1, so an index does not tell the entry's number.
std::vector<std::string> COrvexKyApp::RecentFiles() const {
  std::vector<std::string> files;
  for (int i = 1; i <= kRecentFileCount; ++i) {
    std::string file = ReadSettingString(kRecentFileSection, "File" + std::to_string(i), "");
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

void COrvexKyApp::OnAppAbout() {
  CAboutDlg about(frame_);
  about.DoModal();
}

// Closing can open dialogs whose event loop delivers a second Exit; exiting_ makes that one return
// without closing again. The flag is cleared afterwards because a close may be cancelled, and Exit
// must then work once more. SelectNone runs before the test, so on repeated calls too.
void COrvexKyApp::OnAppExit() {
  for (COpenDocument* document : OpenDocuments()) document->SelectNone();
  if (exiting_ || frame_ == nullptr) return;
  exiting_ = true;
  frame_->close();
  exiting_ = false;
}

void COrvexKyApp::OnCloseAll() { CloseAllDocuments(); }
