#include "app/shell/scanner_acquisition.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/twain_manager/source_window.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "platform/large_blocks.h"
#include "platform/ui_hooks.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

// SANE's test backend, the tests' scanner, reads each scan on a thread of its own that it lets be cancelled
// at any instruction, and its cancel stops that thread and waits for it. A cancel that lands while the
// thread is inside the memory allocator leaves the allocator locked; the thread then waits on that lock as
// it ends, forever, and the cancel with it (scanimage alone hangs so about once in a hundred runs when the
// backend fails its first read, as the failed-scan test has it do). This test program turns such requests
// into deferred ones (exported for the backend by the build), so the backend's thread stops at its next
// write or sleep, as a scanner's cancel should; nothing else here asks for immediate cancellation.
extern "C" int pthread_setcanceltype(int type, int* oldType) {
  (void)type;
  using SetCancelType = int (*)(int, int*);
  static const auto next = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  return next(PTHREAD_CANCEL_DEFERRED, oldType);
}

namespace {

const std::string kManager = std::string(ORVEX_BINARY_DIR) + "/product/programs/" + OVX_TWAIN_MANAGER_FILE;

// A client that keeps what it is given instead of opening documents and message boxes.
class CRecordingClient : public TwainClient {
 public:
  explicit CRecordingClient(const std::string& path = kManager) : TwainClient(path) { AppIdentity().version.majorNumber = 1; }
  ~CRecordingClient() override {
    for (const auto& picture : pictures) std::free(picture.first);
  }
  std::vector<std::pair<uint8_t*, size_t>> pictures;
  std::vector<std::pair<int, std::string>> errors;

 protected:
  void OnImage(uint8_t* dib, size_t size) override { pictures.emplace_back(dib, size); }
  void OnError(int code, const std::string& why) override { errors.emplace_back(code, why); }
};

// The program's main window: hands every event to the client first.
class CEventWindow : public QWidget {
 public:
  explicit CEventWindow(TwainClient& client) : client_(client) {}

 protected:
  bool event(QEvent* event) override { return client_.ProcessEvent(event) != 0 || QWidget::event(event); }

 private:
  TwainClient& client_;
};

// SANE's test scanners under a configuration of the test program's own; `options` are lines of the test
// backend's configuration file. No `test` line in dll.conf leaves SANE without any scanner. SANE reads
// where its configuration lives once a process, so every test rewrites the same folder's files; they are
// read again each time the source manager is opened.
class SaneTestDevices {
 public:
  explicit SaneTestDevices(const std::vector<std::string>& options, bool withScanners = true) {
    std::ofstream(Folder().File("dll.conf")) << (withScanners ? "test\n" : "");
    std::ofstream conf(Folder().File("test.conf"));
    conf << "number_of_devices 1\nresolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\n"
            "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 30.0\n";
    for (const auto& line : options) conf << line << "\n";
    conf.close();
    setenv("SANE_CONFIG_DIR", Folder().Path().c_str(), 1);
  }
  static const testsupport::TempFolder& Folder() {
    static testsupport::TempFolder folder;
    return folder;
  }
};

template <typename T>
T* FindTopLevel(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      if (auto* found = window->findChild<T*>(name)) return found;
  return nullptr;
}

// Runs the event loop until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

TEST(ScannerClient, MissingSourceManagerReportsOnceAndChangesNothing) {
  TestApplication();
  CRecordingClient client("/nonexistent/" OVX_TWAIN_MANAGER_FILE);
  EXPECT_EQ(client.IsAvailable(), 0);
  EXPECT_EQ(client.Acquire(nullptr), 0);
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].first, 0);
  EXPECT_EQ(client.State(), 1);
  EXPECT_EQ(client.SelectSource(nullptr), 0);
  EXPECT_EQ(client.errors.size(), 2u);
  EXPECT_EQ(client.State(), 1);
}

TEST(ScannerClient, MissingScannerIsReportedAndTheClientGoesBackDown) {
  TestApplication();
  SaneTestDevices sane({}, false);
  CRecordingClient client;
  ASSERT_EQ(client.IsAvailable(), 1);
  EXPECT_EQ(client.Acquire(nullptr), 0);
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].first, 1);
  EXPECT_EQ(client.errors[0].second, "No scanner was found.");
  EXPECT_EQ(client.State(), 1);
}

TEST(ScannerClient, SelectSourceReturnsToTheStateItHad) {
  TestApplication();
  SaneTestDevices sane({});
  CRecordingClient client;
  QTimer::singleShot(0, [] {
    auto* list = FindTopLevel<QListWidget>(kSourceListName);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);
    static_cast<QDialog*>(list->window())->accept();
  });
  EXPECT_EQ(client.SelectSource(nullptr), 1);
  EXPECT_EQ(client.State(), 1);
  EXPECT_TRUE(client.errors.empty());
}

// One scan through the source's own window (enabled first unless it is already); the client ends back in
// state 5.
void ScanOnce(CRecordingClient& client, CEventWindow& window) {
  if (client.State() < 5) {
    ASSERT_EQ(client.Acquire(&window), 1);
  }
  EXPECT_EQ(client.State(), 5);
  auto* scan = FindTopLevel<QPushButton>(kSourceScanName);
  ASSERT_NE(scan, nullptr);
  const size_t before = client.pictures.size() + client.errors.size();
  scan->click();
  ASSERT_TRUE(WaitFor([&] { return client.pictures.size() + client.errors.size() > before; }));
  EXPECT_EQ(client.State(), 5);
}

TEST(ScannerClient, ScanGivesThePicturesTheScannerSends) {
  TestApplication();
  SaneTestDevices sane({"mode Color", "resolution 50.0", "test-picture \"Color pattern\""});
  CRecordingClient client;
  CEventWindow window(client);
  ScanOnce(client, window);
  ASSERT_EQ(client.pictures.size(), 1u);
  ASSERT_TRUE(client.errors.empty()) << client.errors[0].second;

  CPicture picture;
  ASSERT_EQ(picture.LoadDib(client.pictures[0].first, client.pictures[0].second), 1);
  const std::string reference = sane.Folder().File("reference.pnm");
  ASSERT_EQ(testsupport::RunTool("scanimage -d test:0 --format=pnm > " + testsupport::ShellQuote(reference)), 0);
  const testsupport::RgbImage expected = testsupport::DecodeWithImageMagick(reference);
  ASSERT_EQ(picture.GetWidth(), expected.width);
  ASSERT_EQ(picture.GetHeight(), expected.height);
  int differing = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const uint8_t* want = expected.Pixel(x, y);
      const uint8_t* got = picture.GetRow(y) + 3 * x;
      differing += got[2] != want[0] || got[1] != want[1] || got[0] != want[2];
    }
  EXPECT_EQ(differing, 0);

  // A second scan in the same session gives a second picture; Acquire while the source is enabled is
  // refused; closing the source's window closes it.
  ScanOnce(client, window);
  EXPECT_EQ(client.Acquire(&window), 0);
  EXPECT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.State(), 5);
  EXPECT_EQ(client.pictures.size(), 2u);
  FindTopLevel<QPushButton>(kSourceCloseName)->click();
  ASSERT_TRUE(WaitFor([&] { return client.State() == 3; }));
  client.Close();
  EXPECT_EQ(client.State(), 1);
}

TEST(ScannerClient, FailedOrCancelledScanGivesNoPictureAndSaysWhy) {
  TestApplication();
  {
    SaneTestDevices sane({"read-status-code \"SANE_STATUS_IO_ERROR\""});
    CRecordingClient client;
    CEventWindow window(client);
    ScanOnce(client, window);
    EXPECT_TRUE(client.pictures.empty());
    ASSERT_EQ(client.errors.size(), 1u);
    EXPECT_EQ(client.errors[0].first, 3);
    EXPECT_NE(client.errors[0].second.find("The scan failed"), std::string::npos) << client.errors[0].second;
    client.Close();
  }
  // A scan that takes seconds (the test scanner sends 64 KB every 0.2 s), cancelled at once (before or while
  // the device starts) and once its first line has been read.
  for (const bool whileReading : {false, true}) {
    SCOPED_TRACE(whileReading ? "cancelled while reading" : "cancelled at once");
    SaneTestDevices sane({"resolution 800.0", "read-delay true", "read-delay-duration 200000", "read-limit true", "read-limit-size 64"});
    CRecordingClient client;
    CEventWindow window(client);
    ASSERT_EQ(client.Acquire(&window), 1);
    auto* scan = FindTopLevel<QPushButton>(kSourceScanName);
    scan->click();
    ASSERT_EQ(scan->text(), "Cancel");
    if (whileReading) {
      auto* progress = FindTopLevel<QProgressBar>(kSourceProgressName);
      ASSERT_NE(progress, nullptr);
      ASSERT_TRUE(WaitFor([&] { return progress->value() > 0; }));
    }
    scan->click();
    ASSERT_TRUE(WaitFor([&] { return !client.errors.empty(); }));
    EXPECT_TRUE(client.pictures.empty());
    EXPECT_EQ(client.errors[0].second, "The scan was cancelled.");
    EXPECT_EQ(client.State(), 5);
    client.Close();
    EXPECT_EQ(client.State(), 1);
  }
}

// The program's own client, whose scanned pictures open as documents.
class CExposedProgramClient : public CProgramTwainClient {
 public:
  CExposedProgramClient() : CProgramTwainClient(kManager) {}
  using CProgramTwainClient::OnImage;
};

// A scanned picture whose memory the system will not give opens no document and is said with its size
// rather than as a scanner's error; with the memory there the same picture opens.
TEST(ProgramScannerClient, AScannedPictureTheSystemRefusesOpensNoDocumentAndIsSaid) {
  dialogs_test::RecordingHooks ui;
  platform::InstallUiHooks(&ui);
  std::vector<std::unique_ptr<COrvexKyPictureDoc>> documents;
  DocPorts().documentCreated = [&](COrvexKyPictureDoc* document) { documents.emplace_back(document); };
  const auto scanned = [] {
    CPicture picture;
    testsupport::FillPattern(picture, 400, 300, false);
    const uint32_t size = picture.GetInfo().dibSize;
    auto* dib = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(dib, picture.GetDib(), size);
    return std::pair{dib, static_cast<size_t>(size)};
  };
  CExposedProgramClient client;
  auto [dib, size] = scanned();
  {
    platform::ScopedFailingBlocks failing(64 << 10);
    client.OnImage(dib, size);
  }
  EXPECT_TRUE(documents.empty());
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{OutOfMemoryText(RefusedPicture{400, 300, PictureMemoryBytes(400, 300), 0})});
  ui.messages.clear();
  std::tie(dib, size) = scanned();
  client.OnImage(dib, size);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0]->GetPicture()->GetWidth(), 400);
  EXPECT_TRUE(ui.messages.empty());
  DocPorts() = DocumentPorts{};
  platform::InstallUiHooks(nullptr);
}

}  // namespace
