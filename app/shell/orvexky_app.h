// COrvexKyApp: the main program's application object. It runs the start-up steps, the main loop under
// the internal-error guard, the command line (at start and when a second start hands one over), the
// application's own commands, and the order in which the program ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyx/atom_registry.h"
#include "app/shell/startup_sequence.h"
#include "picture/options.h"
#include "platform/registry_store.h"

class CMainFrame;
class CPicture;
class CSingleInstance;
class CSplashWnd;

// What later parts of the program plug into the shell. Each is optional: without it the step does
// nothing and the commands that need it stay disabled.
struct HostSeams {
  // Start-up registration of add-ons, help topics and file types; the module, filter and brush lists.
  std::function<void()> runStartupRegistration;
  std::function<void()> loadModuleLists;
  std::function<void()> freeModuleLists;
  std::function<void()> registerCompositionFileTypes;
  // Adds what the add-on host shows in the main frame, once the frame exists.
  std::function<void(CMainFrame* frame)> frameCreated;
  std::function<void()> loadHelpSettings;
  // Opens any file the program knows (picture, composition, sprite); false when nothing opened it.
  std::function<bool(const std::string& path, bool addToRecent)> openAnyFile;
  // Shows a folder in the catalog, reusing an open catalog window.
  std::function<void(const std::string& folder)> showFolderInCatalog;
  // The New Picture and New Composition dialogs.
  std::function<void()> newPicture;
  std::function<void()> newComposition;
  // Opens the clipboard's picture of the hand-off picture format as a new document and empties the
  // clipboard.
  std::function<void()> pasteHandedPicture;
};
HostSeams& Seams();

inline constexpr const char* kQuitWhenShownVariable = "ORVEXKY_QUIT_WHEN_SHOWN";
// Says the same as the variable above once the frame is shown, and keeps running.
inline constexpr const char* kSayWhenShownVariable = "ORVEXKY_SAY_WHEN_SHOWN";
inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr int kRecentFileCount = 10;

class COrvexKyApp {
 public:
  // The arguments without the program's name; the program's own path.
  COrvexKyApp(std::vector<std::string> arguments, std::string programPath);
  ~COrvexKyApp();
  COrvexKyApp(const COrvexKyApp&) = delete;
  COrvexKyApp& operator=(const COrvexKyApp&) = delete;

  // Runs the start-up steps; nonzero to run the main loop, 0 to end the program.
  int InitInstance();
  // The main loop; an exception that escapes it is reported once and the loop runs again.
  int Run();
  // Runs the start-up steps named; tests replace steps before InitInstance.
  CStartupSequence& Steps() { return steps_; }

  // One argument of a command line: switches, the catalog file, or a file to open.
  void ProcessCommandLine(const std::string& text);
  // A command line handed over by a second start: the main window comes back to its normal size first.
  void OnHandOff(const std::vector<std::string>& arguments);
  bool OpenAnyFile(const std::string& path, bool addToRecent);
  void OpenFolderInCatalog(const std::string& folder);
  // Adds an existing file at the head of the recent-file list; 0 for a file that does not exist.
  int AddToRecentFileList(const std::string& path);
  std::vector<std::string> RecentFiles() const;

  void OnAppAbout();
  void OnAppExit();
  void OnCloseAll();

  CMainFrame* Frame() const { return frame_; }
  const std::string& ProductDir() const { return productDir_; }
  const std::string& HelpDir() const { return helpDir_; }
  const std::string& HttpDir() const { return httpDir_; }
  CSingleInstance* Instance() const { return instance_.get(); }
  bool WasHandedOff() const { return handedOff_; }
  // The process's exit code when start-up ended: 1 when the command line could not be handed over.
  int StartupExitCode() const { return handOffFailed_ ? 1 : 0; }

 private:
  void BuildSteps();
  void RegisterAppCommands();
  int CreateMainFrame();
  void ShowMainFrame();
  void CloseInstanceMapping();

  std::vector<std::string> arguments_;
  std::string programPath_;
  CStartupSequence steps_;
  std::unique_ptr<CSingleInstance> instance_;
  bool handedOff_ = false;
  bool handOffFailed_ = false;
  // Start-up reads, repairs and registers hundreds of settings: they are written once, when it ends
  // (before the command line, which may open dialogs, and before any message box).
  std::optional<platform::RegistryBatch> startupSettings_;
  // What the program saves while it ends (module and brush libraries freed, the window registry reset)
  // is written once, when the application object goes; declared before atoms_ so that it ends after it.
  std::optional<platform::RegistryBatch> endingSettings_;
  AtomRegistry atoms_;
  std::string productDir_;
  std::string helpDir_;
  std::string httpDir_;
  OptionsRecord options_;
  std::unique_ptr<CSplashWnd> splash_;
  CMainFrame* frame_ = nullptr;
  bool exiting_ = false;
};

// The application object of the process; it must exist.
COrvexKyApp& TheApp();
