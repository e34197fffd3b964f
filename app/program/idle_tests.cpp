// The whole program in this process, as the screenshot tour runs it, with a picture open and the tool
// windows of a normal start: once start-up has settled nothing runs until the user does something.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QTest>
#include <QTimerEvent>

#include <map>
#include <string>

#include "app/desktop/single_instance.h"
#include "app/program/program_parts.h"
#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "app/shell/tool_windows.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/zoom_animation.h"

namespace {

// The timer events of every object of the program, by receiver.
class CTimerEvents : public QObject {
 public:
  CTimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
  std::string Receivers() const {
    std::string list;
    for (const auto& [name, count] : receivers_) list += name + " x" + std::to_string(count) + "; ";
    return list;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt's own pixmap cache looks for pixmaps to drop every 30 seconds while it holds any.
    if (event->type() == QEvent::Timer && !watched->inherits("QPMCache"))
      ++receivers_[std::string(watched->metaObject()->className()) + " '" + watched->objectName().toStdString() + "'"];
    return false;
  }

 private:
  std::map<std::string, int> receivers_;
};

TEST(IdleProgram, NoTimerRunsOnceStartUpHasSettled) {
  TestApplication();
  testsupport::TempSettingsStore store;
  testsupport::TempFolder runtime;
  qputenv(kInstanceFolderVariable, QByteArray::fromStdString(runtime.Path().string()));
  const std::string picture = runtime.File("picture.bmp");
  CPicture pixels;
  ASSERT_TRUE(pixels.Create(64, 48));
  ASSERT_EQ(WriteBmpFile(picture, &pixels, nullptr), 1);
  InstallProgramParts();
  COrvexKyApp app({picture}, ORVEX_BINARY_DIR "/product/programs/orvexky");
  ASSERT_EQ(app.InitInstance(), 1);
  CMainFrame* frame = app.Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kTool));
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kPalette));
  ASSERT_TRUE(frame->IsAnimating());

  // The animations play a full turn after start-up, the windows' zooms end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsAnimationResting() && ActiveZoomAnimations() == 0; }, 10000));
  {
    CTimerEvents timers;
    QTest::qWait(500);
    EXPECT_EQ(timers.Receivers(), "");
  }

  // A click brings the animations back for another turn.
  QTest::mouseClick(frame->MdiArea()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(frame->IsAnimationResting());
  const int icon = frame->CaptionIcon();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->CaptionIcon() != icon; }, 2000));

  frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  qunsetenv(kInstanceFolderVariable);
  // The explorer bar's commands hold the bar, which went with the frame.
  SetOpenDocumentsListener({});
  for (int id : {kCmdShellOpen, kCmdOpenInProgram, kCmdExplorerBar}) UnregisterCommand(id);
}

}  // namespace
