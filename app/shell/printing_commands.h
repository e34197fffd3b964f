// Printing in the program: the shared printer, the Page setup window, and the Print, Print Preview,
// Print Setup and Page Setup commands, which print the active picture document's shown picture.
#pragma once

#include <memory>

class CPageSetupDlg;
class QPrinter;
class QWidget;

class CPrintingCommands {
 public:
  // Registers the commands; they stay until this object is destroyed.
  explicit CPrintingCommands(QWidget* mainWindow);
  ~CPrintingCommands();
  CPrintingCommands(const CPrintingCommands&) = delete;
  CPrintingCommands& operator=(const CPrintingCommands&) = delete;

  // The shared printer, made when first needed: making one asks the system's printing service, which
  // start-up has no need of.
  QPrinter& Printer();
  // The Page setup window, created on first use; null before.
  CPageSetupDlg* PageSetupWindow() const { return pageSetup_; }

  void ShowPageSetup();
  // Asks for the printer in the print dialog, then prints; false when cancelled or nothing to print.
  bool Print();
  // Prints the active document's picture on the printer as it is set, without asking.
  bool PrintActivePicture();
  void PrintPreview();
  void PrintSetup();

 private:
  QWidget* mainWindow_;
  std::unique_ptr<QPrinter> printer_;
  CPageSetupDlg* pageSetup_ = nullptr;  // owned by the main window
};
