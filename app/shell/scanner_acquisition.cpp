/*
 * Connects the scanner client to the program: it gives the client the program's identity, turns
 * each scanned picture into a document and shows failures in a message box. InstallScannerCommands
 * makes the client and registers the two menu commands that drive it.
 */
#include "app/shell/scanner_acquisition.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "app/shell/commands.h"
#include "dialogs/dialog_errors.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "include/ovx_dialogs.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"

namespace {

void FillIdentity(TwainIdentity& identity) {
  // Clears the whole structure first, so fields not set below are zero.
  identity = {};
  identity.version.majorNumber = 1;
  identity.version.minorNumber = 0;
  identity.version.language = 13;
  identity.version.country = 1;
  std::strcpy(identity.version.info, "1.0");
  identity.protocolMajor = 1;
  identity.supportedGroups = kTwainGroupControl | kTwainGroupImage;
  std::strcpy(identity.manufacturer, "Brelix");
  std::strcpy(identity.productName, "Orvex Ky");
}

}  // namespace

CProgramTwainClient::CProgramTwainClient()
    : CProgramTwainClient(QCoreApplication::applicationDirPath().toStdString() + "/" + OVX_TWAIN_MANAGER_FILE) {}

CProgramTwainClient::CProgramTwainClient(std::string managerPath) : TwainClient(std::move(managerPath)) {
  FillIdentity(AppIdentity());
}

void CProgramTwainClient::OnImage(uint8_t* dib, size_t size) {
  CPicture picture;
  // Made before the load so that it covers it; a refusal of memory can then be told apart from
  // unreadable data.
  PictureRefusalWatch refusals;
  const int loaded = picture.LoadDib(dib, size);
  // This method owns the buffer and frees it once, before the outcome is examined, so each path
  // below is covered.
  std::free(dib);
  if (loaded == 0) {
    if (refusals.Refused()) {
      ShowOutOfMemory(refusals.Refused());
    } else {
      OnError(3, "The scanned picture could not be read.");
    }
    return;
  }
  CreatePictureDocument(std::move(picture));
}

void CProgramTwainClient::OnError(int code, const std::string& why) {
  (void)code;
  // The reason follows the program's message, so a failed or cancelled scan says why.
  const std::string text = why.empty() ? std::string(kTwainErrorText) : std::string(kTwainErrorText) + "\n" + why;
  // The code is not shown; only the text tells one failure from another.
  ovxDlgMessageBox(kPlainErrorTitle, text.c_str(), 0, 1, 0);
}

std::unique_ptr<CProgramTwainClient> InstallScannerCommands(QWidget* mainWindow) {
  auto client = std::make_unique<CProgramTwainClient>();
  client->SetParent(mainWindow);
  // The commands hold a plain pointer and do not keep the client alive, so the caller must hold
  // the returned client for as long as either command can run.
  CProgramTwainClient* raw = client.get();
  RegisterCommand(kCmdSelectSource, {[raw] { raw->SelectSource(nullptr); }, {}});
  RegisterCommand(kCmdAcquire, {[raw] { raw->Acquire(nullptr); }, {}});
  return client;
}
