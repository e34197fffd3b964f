// The windows of the scanner source manager: the list a user picks a scanner from, and the enabled
// source's own window with its scan mode, resolution, Scan and Close buttons. The scan runs on a worker
// thread; its end and the window's closing are reported through callbacks on the UI thread.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/twain_manager/sane_scanner.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

// Object names of the controls, for the tests.
inline constexpr const char* kSourceListName = "sourceList";
inline constexpr const char* kSourceModeName = "scanMode";
inline constexpr const char* kSourceResolutionName = "scanResolution";
inline constexpr const char* kSourceScanName = "scanButton";
inline constexpr const char* kSourceCloseName = "closeButton";
inline constexpr const char* kSourceStatusName = "scanStatus";
inline constexpr const char* kSourceProgressName = "scanProgress";

// Modal choice of a scanner; the chosen index into `devices`, or -1 when cancelled.
int ChooseScanner(QWidget* parent, const std::vector<CSaneSession::Device>& devices, int current);

class CScanSourceWindow : public QDialog {
 public:
  // `scanned` gets each finished, failed or cancelled scan; `closing` is called when the user closes.
  CScanSourceWindow(QWidget* parent, CSaneScanner* scanner, std::function<void(ScanResult)> scanned,
                    std::function<void()> closing);
  ~CScanSourceWindow() override;

  // Stops a running scan and waits for its worker.
  void StopScan();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void StartScan();
  void ScanEnded(ScanResult result);
  void SetScanning(bool scanning);

  CSaneScanner* scanner_;
  std::function<void(ScanResult)> scanned_;
  std::function<void()> closing_;
  QComboBox* mode_ = nullptr;
  QSpinBox* resolution_ = nullptr;
  QPushButton* scan_ = nullptr;
  QPushButton* close_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::thread worker_;
  bool scanning_ = false;
};
