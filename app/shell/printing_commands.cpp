/*
 * Registers the page set-up, print, preview and printer set-up commands for as long as this object
 * lives, and carries them out. The Qt dialogs share one QPrinter, and printing and preview both
 * draw the active document's picture through PrintPictureOnPrinter, with the page set-up kept in
 * UiState().
 */
#include "app/shell/printing_commands.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/shell/commands.h"
#include "app/shell/help_system.h"
#include "app/shell/ui_state.h"
#include "dialogs/page_setup_dlg.h"
#include "docview/picture_printing.h"
#include "picture/progress.h"
#include "platform/ui_hooks.h"

namespace {

// The destructor unregisters from this list; a command registered in the constructor but left out
// here would keep a handler to a destroyed object.
constexpr int kPrintingCommands[] = {kCmdPageSetup, kCmdPrint, kCmdPrintPreview, kCmdPrintSetup};

const CPicture* ActivePicture() {
  const CActiveDocument* document = UiState().activeDocument;
  return document != nullptr ? document->ShownPicture() : nullptr;
}

}  // namespace

CPrintingCommands::CPrintingCommands(QWidget* mainWindow)
    : mainWindow_(mainWindow) {
  RegisterCommand(kCmdPageSetup, {[this] { ShowPageSetup(); }, {}});
  // Printing belongs to the picture view: at frame level, without a picture, both stay disabled.
  const auto withPicture = [] { return CommandState{ActivePicture() != nullptr, false}; };
  RegisterCommand(kCmdPrint, {[this] { Print(); }, withPicture});
  RegisterCommand(kCmdPrintPreview, {[this] { PrintPreview(); }, withPicture});
  RegisterCommand(kCmdPrintSetup, {[this] { PrintSetup(); }, {}});
}

CPrintingCommands::~CPrintingCommands() {
  for (int id : kPrintingCommands) UnregisterCommand(id);
}

// Made on first use and then kept, so that what is chosen in one dialog still holds for the next
// print or preview.
QPrinter& CPrintingCommands::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void CPrintingCommands::ShowPageSetup() {
  if (pageSetup_ == nullptr) {
    PageSetupActions actions;
    actions.hasActivePictureView = [] { return ActivePicture() != nullptr; };
    actions.printPreview = [this] { PrintPreview(); };
    actions.help = [] { ShowHelp("book2.hlp", 19, "book2/pagesetup.htm"); };
    actions.about = [] { RunCommand(kCmdAbout); };
    pageSetup_ = new CPageSetupDlg(mainWindow_, &UiState().pageSetup, std::move(actions));
  }
  pageSetup_->ShowWindow();
}

bool CPrintingCommands::Print() {
  // Tested here as well, since a direct call does not go through the command's enabled state.
  if (ActivePicture() == nullptr) return false;
  QPrintDialog dialog(&Printer(), mainWindow_);
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintActivePicture();
}

bool CPrintingCommands::PrintActivePicture() {
  // Looked up again rather than passed in by Print, whose dialog ran an event loop in between.
  const CPicture* picture = ActivePicture();
  if (picture == nullptr) return false;
  const platform::BusyScope busy;
  const ProgressOps* progress = platform::Ui().MainWindowProgress();
  return PrintPictureOnPrinter(Printer(), picture, false, UiState().pageSetup,
                               progress != nullptr ? progress : &SilentProgressOps);
}

void CPrintingCommands::PrintPreview() {
  if (ActivePicture() == nullptr) return;
  QPrintPreviewDialog dialog(&Printer(), mainWindow_);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [](QPrinter* printer) {
    // The preview may ask for its pages more than once; each request reads the picture and page
    // set-up current at that time.
    PrintPictureOnPrinter(*printer, ActivePicture(), true, UiState().pageSetup, &SilentProgressOps);
  });
  dialog.exec();
}

void CPrintingCommands::PrintSetup() {
  QPageSetupDialog dialog(&Printer(), mainWindow_);
  dialog.exec();
}
