// One scanner reached through SANE: its scan mode and resolution choices, and a scan read into a packed
// 24-bit bottom-up DIB. Grey, colour and three-pass frames of 1, 8 or 16 bits are taken; the scan can be
// cancelled from another thread.
#pragma once

#include <sane/sane.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// SANE itself, started once for the manager's life.
class CSaneSession {
 public:
  CSaneSession();
  ~CSaneSession();
  CSaneSession(const CSaneSession&) = delete;
  CSaneSession& operator=(const CSaneSession&) = delete;

  bool Started() const { return started_; }
  // Device names and their descriptions ("vendor model").
  struct Device {
    std::string name;
    std::string description;
  };
  std::vector<Device> Devices() const;

 private:
  bool started_ = false;
};

// A finished scan: a malloc'd packed DIB, or the reason there is none.
struct ScanResult {
  uint8_t* dib = nullptr;
  size_t size = 0;
  bool cancelled = false;
  std::string error;
};

class CSaneScanner {
 public:
  CSaneScanner() = default;
  ~CSaneScanner();
  CSaneScanner(const CSaneScanner&) = delete;
  CSaneScanner& operator=(const CSaneScanner&) = delete;

  // Opens the device; false with Error() set when it cannot be opened.
  bool Open(const std::string& name);
  void Close();
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }

  // The scan modes the device offers, and the current one; empty when it has no mode option.
  std::vector<std::string> Modes() const;
  std::string Mode() const;
  bool SetMode(const std::string& mode);
  // The resolution range in dots per inch, and the current value; 0 when there is no such option.
  int MinResolution() const;
  int MaxResolution() const;
  int Resolution() const;
  bool SetResolution(int dpi);

  // Clears a cancel request; called before a scan's thread starts.
  void ClearCancel();
  // Scans one picture; `progress` gets the fraction read so far (may be called often). Blocks until
  // the scan ends, fails or is cancelled.
  ScanResult Scan(const std::function<void(double)>& progress);
  // Asks a running scan to stop before its next read, or the next scan not to start; safe from another
  // thread. The scanning thread itself cancels the scan with the backend.
  void Cancel();

 private:
  int FindOption(const char* name) const;

  SANE_Handle handle_ = nullptr;
  std::string name_;
  std::string error_;
  std::atomic<bool> cancelRequested_{false};
};
