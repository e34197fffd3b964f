// The About box: the program's release and the machine's facts beside the scrolling credits.
#pragma once

#include <string>

#include "app/shell/system_info.h"
#include "vyx/vyx_window.h"

class CCreditsCtrl;

inline constexpr const char* kReleaseText = "R1.2 for Linux";

// The value texts of the information group, by control id.
struct AboutTexts {
  std::string platform, version, processor, processors, physicalMemory, freeMemory, pagingFile, freePagingFile;
};
AboutTexts FormatAboutTexts(const SystemFacts& facts);

class CAboutDlg : public CVyxWindow {
 public:
  enum Control {
    kInformationGroup = 1138,
    kReleaseValue = 1618,
    kCloseButton = 1620,
    kPlatformValue = 1619,
    kVersionValue = 1623,
    kProcessorValue = 1625,
    kProcessorCountValue = 1626,
    kPhysicalMemoryValue = 1628,
    kFreeMemoryValue = 1629,
    kPagingFileValue = 1631,
    kFreePagingFileValue = 1632,
    kCredits = 1084,
    kCaptionClose = 1098,
    kHelpButton = 1100,
  };

  explicit CAboutDlg(QWidget* parent = nullptr);
  CCreditsCtrl* Credits() const;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
};
