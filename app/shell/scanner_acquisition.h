// Scanning in the program: the main frame's scanner client, whose scanned pictures open as new
// picture documents and whose errors show the program's message, and its Select Source and Acquire
// commands.
#pragma once

#include <memory>
#include <string>

#include "app/desktop/twain_client.h"

inline constexpr const char* kTwainErrorText = "A TWAIN error occurred.";

class CProgramTwainClient : public TwainClient {
 public:
  // The source manager in the program's own folder, with the program's identity.
  CProgramTwainClient();
  explicit CProgramTwainClient(std::string managerPath);

 protected:
  void OnImage(uint8_t* dib, size_t size) override;
  void OnError(int code, const std::string& why) override;
};

// Makes the main frame's client (its parent is the main window) and registers Select Source (32845) and
// Acquire (32844); the client lives until the returned pointer is dropped.
std::unique_ptr<CProgramTwainClient> InstallScannerCommands(QWidget* mainWindow);
