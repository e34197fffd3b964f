// The setup's main dialog: install folder, components and their sizes, free space, read-me pages, and GO.
#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "setup/install_script.h"

enum SetupDialogControl {
  kCreditPanel = 1002,
  kGoButton = 1006,
  kCancelButton = 1007,
  kFolderEdit = 1004,
  kBrowseButton = 1005,
  kProgramsCheck = 1008,
  kPluginsCheck = 1009,
  kHelpCheck = 1010,
  kGlimmetCheck = 1012,
  kMandrelCheck = 1013,
  kAllRadio = 1014,
  kChooseRadio = 1015,
  kLisezMoiButton = 1016,
  kFreeSpaceLabel = 1017,
  kNeededLabel = 1018,
  kAllSize = 1019,
  kProgramsSize = 1020,
  kPluginsSize = 1021,
  kHelpSize = 1022,
  kHiddenSize1 = 1023,
  kHiddenSize2 = 1024,
  kSystemCheck = 1025,
  kFreeSpace = 1026,
  kNeededSize = 1027,
  kHiddenSize3 = 1028,
  kStartCheck = 1029,
  kSamplesCheck = 1030,
  kSamplesSize = 1031,
  kFrenchRadio = 1032,
  kEnglishRadio = 1033,
  kReadMeButton = 1035,
};

// The credit panel: 168 x 319 pixels, a ramp from black to blue-green with centred lines of credits.
QImage MakeCreditPanel();

class CSetupDlg : public QDialog {
 public:
  // The setup folder holds the install script, its archives and the read-me pages.
  CSetupDlg(QWidget* parent, const std::string& setupFolder);

  // The program to start after the setup, set by GO when "S&tart Orvex Ky" is checked and everything was
  // installed.
  const std::string& ProgramToStart() const { return programToStart_; }
  // Whether GO's installation left something undone (and said what).
  bool InstallationFailed() const { return installationFailed_; }
  // GO: installs the chosen components into the folder of the edit, then ends the dialog with OK.
  void Install();

  // Enter, Escape and the close box do nothing: the dialog ends only through GO or Cancel.
  void accept() override {}
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum Component { kPrograms, kPlugins, kHelpFr, kHelpEn, kSamples, kComponentCount };

  bool Checked(int id) const;
  void SetText(int id, const QString& text);
  void SetSizeText(int id, std::uint64_t bytes);
  std::uint64_t HelpSize() const;
  // The sections of the components as chosen, in installation order.
  std::vector<std::string> ChosenSections() const;
  // The chosen sections with the uninstaller's and the system files' sections: all that GO runs.
  std::vector<std::string> SectionsToRun() const;
  // What keeps the sections GO runs from installing whole (found when the dialog opened).
  std::vector<std::string> RefusalsOfChoice() const;
  void RefreshFreeSpace();
  void RefreshNeeded();
  // GO is enabled only while the chosen sections can install whole.
  void RefreshGo();
  void ApplyMode(bool all);
  void OpenPage(const char* name);

  std::string setupFolder_;
  InstallScript script_;
  std::array<std::uint64_t, kComponentCount> sizes_{};
  std::map<std::string, std::vector<std::string>> refusals_;  // by section, of the sections that have any
  bool modeAll_ = true;
  std::string programToStart_;
  bool installationFailed_ = false;
};
