/*
 * Drives the whole program object inside one process and checks its main window from start-up,
 * through commands, to closing. A fixture builds a COrvexKyApp over a temporary settings store and
 * instance folder, but leaves InitInstance to the test, so that a test can change a start-up step
 * first. What the application hands outward goes through Seams(), whose callbacks record into the
 * fixture for the tests to compare. The open-document list, the active document, the seams and the
 * command table outlive a single test, so what a test puts there has to be taken out again.
 * Closing a frame only schedules its deletion; SettleDeletes must run before a test looks at
 * whether it is gone.
 */
#include "app/shell/main_frame.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include "vyx/tool_bar.h"

#include <atomic>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <thread>

#include "vyx/atom_registry.h"
#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/shell/internal_error.h"
#include "app/shell/orvexky_app.h"
#include "app/shell/picture_box.h"
#include "app/shell/progress_bar.h"
#include "app/shell/recent_file_text.h"
#include "app/desktop/single_instance.h"
#include "app/shell/status_text.h"
#include "app/shell/termination_signal.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/menu_template.h"
#include "vyx/picture_menu.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

// Kept at namespace scope because the windows are given its address, which has to stay valid as
// long as they live.
const DialogTemplate kToolTemplate{"Orvex Ky - Tool", 60, 40, kDialogToolWindow, "Ms Sans Serif", 8, {}};

// A document that can stand both in the open-document list and as the active document. It counts
// what the frame does to it, and its answer to the closing question is set through a field.
class CTestDocument : public COpenDocument, public CActiveDocument {
 public:
  // The composition flag is fixed for the object's life, so a test that needs both kinds makes two
  // documents.
  explicit CTestDocument(bool composition = false) : composition_(composition) {}
  // The count goes up before onAsk runs and the answer is read after it, so a callback that starts
  // another command already sees this question counted and may still change the answer.
  bool CanClose() override {
    ++asked;
    if (onAsk) onAsk();
    return agrees;
  }
  void Close() override { ++closed; }
  void SelectNone() override { ++selectionsDropped; }
  bool IsCompositionMode() const override { return composition_; }
  bool HasFloatingSprite() const override { return false; }
  // The four figures differ from one another, so two of them swapped in the info text would make
  // the comparison fail.
  int Width() const override { return 640; }
  int Height() const override { return 480; }
  int TopLevelSpriteCount() const override { return 2; }
  int TotalSpriteCount() const override { return 5; }
  ChannelFlags DisplayChannels() const override { return {}; }
  const CPicture* ShownPicture() const override { return nullptr; }

  bool agrees = true;
  int asked = 0;
  int closed = 0;
  int selectionsDropped = 0;
  std::function<void()> onAsk;

 private:
  bool composition_;
};

// Each test gets a fresh application, settings store and instance folder from this fixture.
class MainFrameTest : public ::testing::Test {
 protected:
  // The Qt application comes first because widgets need one. The environment variable, builders
  // and seams are then set before COrvexKyApp is constructed, so it finds them in place from its
  // first line on.
  void SetUp() override {
    TestApplication();
    // An instance folder inside the test's own temporary folder keeps the test apart from a copy
    // of the program in ordinary use.
    qputenv(kInstanceFolderVariable, QByteArray::fromStdString(runtime_.File("instance")));
    for (ToolWindowId id : {ToolWindowId::kTool, ToolWindowId::kCompositionTools, ToolWindowId::kPalette})
      RegisterToolWindowBuilder(id, [](QWidget* parent) { return new CVyxWindow(&kToolTemplate, parent); });
    // Emptied first so that only the callbacks set here are in force. They hold this, which is why
    // TearDown empties the seams again.
    Seams() = {};
    Seams().freeModuleLists = [this] { ++modulesFreed_; };
    // Answers true for whatever path it gets, so the caller takes the file as opened. The paths
    // are kept in call order, which the tests compare as well.
    Seams().openAnyFile = [this](const std::string& path, bool) {
      opened_.push_back(path);
      return true;
    };
    Seams().showFolderInCatalog = [this](const std::string& folder) { catalogs_.push_back(folder); };
    app_ = std::make_unique<COrvexKyApp>(std::vector<std::string>{}, ORVEX_BINARY_DIR "/product/programs/orvexky");
  }
  // The application goes first, while the seams, the builders and the instance folder are still
  // there for whatever it does on its way out. Clearing the seams earlier would lose calls made
  // during that time.
  void TearDown() override {
    app_.reset();
    OpenDocuments().clear();
    SetActiveDocument(nullptr);
    for (ToolWindowId id : {ToolWindowId::kTool, ToolWindowId::kCompositionTools, ToolWindowId::kPalette})
      RegisterToolWindowBuilder(id, {});
    Seams() = {};
    qunsetenv(kInstanceFolderVariable);
  }
  // Runs the deferred deletion of a closed frame.
  static void SettleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The store and the folder are declared before app_ and therefore destroyed after it.
  testsupport::TempSettingsStore store_;
  testsupport::TempFolder runtime_;
  std::unique_ptr<COrvexKyApp> app_;
  // Shows whether the frame was really destroyed: it stays 0 through a cancelled close and becomes
  // 1 after a completed one.
  int modulesFreed_ = 0;
  std::vector<std::string> opened_;
  std::vector<std::string> catalogs_;
};

// Checks the state right after a normal start with no document open, including what is there but
// hidden, such as the caption's channel buttons.
TEST_F(MainFrameTest, StartUpBuildsTheFrameWithMenusToolBarAndStatusArea) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CMainFrame* frame = app_->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(MainFrame(), frame);
  QStringList menus;
  // Hidden menus are skipped, so the list is what the user sees, in the bar's order.
  for (QAction* menu : frame->menuBar()->actions())
    if (menu->isVisible()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Colors", "&Help"}));
  // The 18 entries of the button table in main_menu.cpp, without its closing -1 entry.
  EXPECT_EQ(frame->ToolBar()->ButtonCount(), 18);
  EXPECT_EQ(frame->ToolBar()->windowTitle(), "Standard");
  ASSERT_NE(frame->ProgressBar(), nullptr);
  EXPECT_EQ(frame->ProgressBar()->InfoText()->Text(), "No active document");
  EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("\u00A7 Orvex Ky R1.2"));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_NE(ReadAtomWindow("OrvexKy"), 0u);
  EXPECT_TRUE(app_->Instance()->IsListening());
  // Commands with a handler are enabled; those of parts not plugged in stay disabled.
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->ActionFor(kCmdAbout)->isEnabled());
  EXPECT_TRUE(frame->ActionFor(kCmdExit)->isEnabled());
  EXPECT_FALSE(frame->ActionFor(kCmdFileNew)->isEnabled());
  // The stored prompt is "Show or hide the palette\nToggle Palette"; only the part before the line
  // feed comes back. The call also writes it to the status pane, which the next check relies on.
  EXPECT_EQ(frame->GetMessageString(kCmdPalette), "Show or hide the palette");
  EXPECT_EQ(frame->ProgressBar()->StatusText()->Text(), "Show or hide the palette");
  // An empty name means that no start-up step ended the sequence.
  EXPECT_EQ(app_->Steps().StoppedAt(), "");
  EXPECT_EQ(frame->Caption().IconCount(), 31);
  EXPECT_EQ(frame->Caption().Items().size(), 5u);
  EXPECT_FALSE(frame->Caption().ItemsShown());
}

// An item's hint shows while its menu is open; once the menu closes the pane shows what it did before.
TEST_F(MainFrameTest, AMenuHintLeavesTheStatusPaneWhenTheMenuCloses) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CMainFrame* frame = app_->Frame();
  // Words that no command has as its prompt, so their return can't be mistaken for another hint.
  frame->ProgressBar()->SetStatusText("Idle words");
  const auto* pictureBox = frame->ProgressBar()->findChild<CPictureBox*>(QString::number(kMenuPictureId));
  ASSERT_NE(pictureBox, nullptr);
  QAction* palette = frame->ActionFor(kCmdPalette);
  // A command's item is a child of the menu that holds it, so the parent leads to the View menu.
  // The cast gives null if that ever changes, and the test stops there.
  auto* view = qobject_cast<QMenu*>(palette->parent());
  ASSERT_NE(view, nullptr);
  // The second round shows that closing the menu restored the pane fully: a hint remembered as the
  // idle text in the first round would come back here.
  for (int round = 0; round < 2; ++round) {
    view->popup(frame->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->setActiveAction(palette);
    EXPECT_EQ(frame->ProgressBar()->StatusText()->Text(), "Show or hide the palette");
    view->hide();
    EXPECT_EQ(frame->ProgressBar()->StatusText()->Text(), "Idle words") << round;
    EXPECT_EQ(pictureBox->Picture(), nullptr);
  }
}

TEST_F(MainFrameTest, CaptionIconCyclesWhileTheAnimationRuns) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CMainFrame* frame = app_->Frame();
  frame->StartAnimation();
  // The frame is built with icon number 29, so 27 or less shows that the timer has moved it on.
  // qWaitFor runs the event loop meanwhile; without that no timer event would arrive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->CaptionIcon() <= 27; }, 3000));
  // Picture 0 is the one shown at rest, so the running number is shifted by one: number 27 shows
  // picture 28, and 29 shows the last of the 31 pictures, 30.
  EXPECT_EQ(frame->Caption().CurrentIcon(), frame->CaptionIcon() + 1);
  frame->StopAnimation();
  EXPECT_FALSE(frame->IsAnimating());
  EXPECT_EQ(frame->Caption().CurrentIcon(), 0);
}

// The menus and the tool bar follow what changes their commands' states as it happens, not on a later
// poll: the clipboard taking a picture, a tool window hidden by its own button.
TEST_F(MainFrameTest, CommandStatesFollowTheirChangesWithoutPolling) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CMainFrame* frame = app_->Frame();
  // The clipboard may hold something from before the test, so it is emptied to start from a known
  // state.
  QGuiApplication::clipboard()->clear();
  // State updates are put off until the events in hand are handled, so one turn of the event loop
  // is needed. Calling UpdateCommandStates here instead would hide a change that failed to request
  // its update.
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->ActionFor(kCmdEmptyClipboard)->isEnabled());
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->ActionFor(kCmdEmptyClipboard)->isEnabled());

  // Reads the checked bit of the palette's tool-bar button. It also gives false when there is no
  // such button, so the first check, which expects true, proves that the button exists.
  const auto paletteChecked = [frame] {
    for (int index = 0; index < frame->ToolBar()->ButtonCount(); ++index)
      if (frame->ToolBar()->Button(index).id == kCmdPalette) return (frame->ToolBar()->Button(index).state & kButtonChecked) != 0;
    return false;
  };
  EXPECT_TRUE(paletteChecked());
  // Hides the window itself rather than running the palette command, so the button can change only
  // by following the window.
  GetToolWindow(ToolWindowId::kPalette)->hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(paletteChecked());
}

TEST_F(MainFrameTest, AStepThatFailsEndsStartUpWithoutAFrame) {
  // Must come before InitInstance, which runs the steps. A step returning 0 ends start-up; the
  // assertion makes sure a step called "theme" was there to replace.
  ASSERT_TRUE(app_->Steps().Replace("theme", [] { return 0; }));
  EXPECT_EQ(app_->InitInstance(), 0);
  EXPECT_EQ(app_->Frame(), nullptr);
  EXPECT_EQ(app_->Steps().StoppedAt(), "theme");
  // The failing step itself counts as run and is the last one, so no later step was started.
  EXPECT_EQ(app_->Steps().Ran().back(), "theme");
  // What ran before the theme left its marks.
  EXPECT_EQ(ReadSettingString("", kProductDirValue, ""), ORVEX_BINARY_DIR "/product/");
}

// Refuses one close, proves that the program still works as a first instance, then lets the second
// close through.
TEST_F(MainFrameTest, CancelledCloseKeepsTheFrameAndTheModuleRecords) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CTestDocument document;
  document.agrees = false;
  AddOpenDocument(&document);
  RunCommand(kCmdExit);
  // The selection is dropped even though the document then refuses to close.
  EXPECT_EQ(document.selectionsDropped, 1);
  EXPECT_EQ(document.asked, 1);
  // Runs deletions already scheduled, so that a frame wrongly given up by the cancelled close
  // would be gone before the checks below.
  SettleDeletes();
  ASSERT_NE(app_->Frame(), nullptr);
  EXPECT_TRUE(app_->Frame()->isVisible());
  EXPECT_EQ(modulesFreed_, 0);
  EXPECT_TRUE(app_->Instance()->IsListening());
  // The copy takes later starts again.
  testsupport::TempFolder pictures;
  const std::string picture = pictures.File("a.png");
  // The file has to exist, since a handed-over path that is missing isn't opened.
  testsupport::WriteFileBytes(picture, "x");
  // Starts at -1, which the wait below takes as "not finished". It is atomic because the other
  // thread writes it while this one reads it.
  std::atomic<int> role = -1;
  // A second start is played by another thread, because it waits for an answer that this thread
  // gives from its event loop. The folder is copied here, before the thread begins, so the thread
  // doesn't touch app_.
  std::thread late([&, folder = app_->Instance()->Folder()] {
    role = static_cast<int>(CSingleInstance(folder).Start({picture}, 100, 2000));
  });
  // EXPECT rather than ASSERT: leaving the test here would destroy a thread not yet joined, and
  // that ends the whole process.
  EXPECT_TRUE(QTest::qWaitFor([&] { return role != -1; }, 10000));
  late.join();
  EXPECT_EQ(role, static_cast<int>(CSingleInstance::Role::kHandedOff));
  EXPECT_EQ(opened_, std::vector<std::string>{picture});

  document.agrees = true;
  RunCommand(kCmdExit);
  SettleDeletes();
  EXPECT_EQ(app_->Frame(), nullptr);
  EXPECT_EQ(document.closed, 1);
  EXPECT_EQ(modulesFreed_, 1);
  EXPECT_FALSE(app_->Instance()->IsListening());
  // The window's atom is checked only after the application object is gone as well.
  app_.reset();
  EXPECT_EQ(ReadAtomWindow("OrvexKy"), 0u);
}

// A termination signal closes the program as Exit does: every document drops its selection and is asked.
TEST_F(MainFrameTest, TerminationClosesAsExitDoes) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CTestDocument document;
  AddOpenDocument(&document);
  // Called directly, so the test covers the closing itself without raising a signal in the test
  // process.
  EndProgram();
  EXPECT_EQ(document.selectionsDropped, 1);
  EXPECT_EQ(document.asked, 1);
  SettleDeletes();
  EXPECT_EQ(app_->Frame(), nullptr);
  EXPECT_EQ(document.closed, 1);
}

// The first document agrees and the second refuses. The first must still be open afterwards, which
// holds only if all the questions come before the first close.
TEST_F(MainFrameTest, CloseAllAsksEveryDocumentAndClosesNoneWhenOneRefuses) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CTestDocument first, second;
  second.agrees = false;
  AddOpenDocument(&first);
  AddOpenDocument(&second);
  RunCommand(kCmdCloseAll);
  EXPECT_EQ(first.asked, 1);
  EXPECT_EQ(second.asked, 1);
  EXPECT_EQ(first.closed + second.closed, 0);
  // The same two documents now both agree, so each is closed once and the list ends empty, while
  // the frame stays.
  second.agrees = true;
  RunCommand(kCmdCloseAll);
  EXPECT_EQ(first.closed, 1);
  EXPECT_EQ(second.closed, 1);
  EXPECT_TRUE(OpenDocuments().empty());
  EXPECT_NE(app_->Frame(), nullptr);
}

TEST_F(MainFrameTest, ExitWhileExitIsRunningDoesNothing) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CTestDocument document;
  // Starts Exit again from inside the question of the first Exit, as a user could while a message
  // is open.
  document.onAsk = [&] { RunCommand(kCmdExit); };
  AddOpenDocument(&document);
  RunCommand(kCmdExit);
  // Without a guard the inner Exit would ask again, and its question would start yet another Exit
  // without end.
  EXPECT_EQ(document.asked, 1);
  SettleDeletes();
  EXPECT_EQ(app_->Frame(), nullptr);
}

// Follows the two tool windows through a composition, a plain picture and no document. At each
// point at most one of them is visible.
TEST_F(MainFrameTest, DrawingToolsSwapForACompositionDocument) {
  ASSERT_EQ(app_->InitInstance(), 1);
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kTool));
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kCompositionTools));
  CTestDocument composition(true);
  SetActiveDocument(&composition);
  // Activating a composition swaps the visible tool palette for the composition tools.
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kTool));
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kCompositionTools));
  EXPECT_EQ(app_->Frame()->ProgressBar()->InfoText()->Text(), "Composition : 640 x 480 - 2 Sprites - Total # Of Sprite : 5");
  EXPECT_TRUE(QueryCommandState(kCmdCompositionTools).enabled);
  // With a composition active this command works on the composition tools: the first run hides
  // them without bringing up the other palette, and the second shows them again.
  RunCommand(kCmdDrawingTools);
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kCompositionTools));
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kTool));
  RunCommand(kCmdDrawingTools);
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kCompositionTools));
  CTestDocument picture;
  SetActiveDocument(&picture);
  EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kTool));
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kCompositionTools));
  EXPECT_FALSE(QueryCommandState(kCmdCompositionTools).enabled);
  // The document still reports 2 and 5 sprites, but the text for a plain picture leaves them out.
  EXPECT_EQ(app_->Frame()->ProgressBar()->InfoText()->Text(), "Image : 640 x 480");
  // With no active document the command acts on the ordinary tool palette. Clearing it also keeps
  // the active pointer from outliving the two local documents.
  SetActiveDocument(nullptr);
  RunCommand(kCmdDrawingTools);
  EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kTool));
}

TEST_F(MainFrameTest, FullScreenEditTwiceReturnsTheFrameToItsRectangle) {
  ASSERT_EQ(app_->InitInstance(), 1);
  CMainFrame* frame = app_->Frame();
  // The frame starts maximised, so it is brought to normal size before it gets a rectangle to
  // return to.
  frame->showNormal();
  frame->setGeometry(100, 80, 700, 500);
  const QRect before = frame->geometry();
  RunCommand(kCmdFullScreenEdit);
  EXPECT_TRUE(frame->IsFullScreenEdit());
  // The workspace's own corner is compared, not the frame's: it has to lie at the screen's corner,
  // with the menu and bars out of the way.
  const QPoint workspace = frame->MdiArea()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(workspace, QPoint(0, 0));
  RunCommand(kCmdFullScreenEdit);
  EXPECT_FALSE(frame->IsFullScreenEdit());
  EXPECT_EQ(frame->geometry(), before);
}

// Covers the ways paths reach the frame, from a second start, by dropping and from the File menu,
// and the recent list they leave behind.
TEST_F(MainFrameTest, HandedOverAndDroppedPathsOpen) {
  ASSERT_EQ(app_->InitInstance(), 1);
  testsupport::TempFolder pictures;
  std::vector<std::string> files;
  for (const char* name : {"a.png", "b.tga", "c.bmp"}) {
    files.push_back(pictures.File(name));
    testsupport::WriteFileBytes(files.back(), "x");
  }
  const std::string catalog = pictures.File("ORVEXKY.OVB");
  testsupport::WriteFileBytes(catalog, "x");
  // A second start without arguments brings the window back to its normal size and opens nothing.
  ASSERT_TRUE(app_->Frame()->isMaximized());
  app_->OnHandOff({});
  EXPECT_FALSE(app_->Frame()->isMaximized());
  EXPECT_TRUE(opened_.empty());
  // Three paths, three outcomes: the first file opens, the missing one is passed over, and the
  // catalog file leads to its folder instead of being opened as a picture.
  app_->OnHandOff({files[0], "/missing/picture.png", catalog});
  EXPECT_EQ(opened_, std::vector<std::string>{files[0]});
  // The folder taken from a catalog file's path ends in a slash; a dropped folder, checked further
  // down, is passed on as it was given.
  EXPECT_EQ(catalogs_, std::vector<std::string>{pictures.Path().string() + "/"});
  EXPECT_EQ(app_->RecentFiles(), std::vector<std::string>{files[0]});

  opened_.clear();
  catalogs_.clear();
  app_->Frame()->OpenDroppedPaths({files[0], files[1], files[2], pictures.Path().string()});
  EXPECT_EQ(opened_, files);
  EXPECT_EQ(catalogs_, std::vector<std::string>{pictures.Path().string()});
  // Newest first and without repeats: a.png was already listed, and after a, b and c are opened
  // the order is c, b, a.
  EXPECT_EQ(app_->RecentFiles(), (std::vector<std::string>{files[2], files[1], files[0]}));
  EXPECT_EQ(app_->AddToRecentFileList("/missing/picture.png"), 0);

  // The File menu lists them above Exit, newest first; choosing one opens it.
  QMenu* file = qobject_cast<QMenu*>(app_->Frame()->ActionFor(kCmdExit)->parent());
  ASSERT_NE(file, nullptr);
  // The list is filled in when the menu is about to show, so the signal alone brings it up to date
  // without a popup on the screen.
  emit file->aboutToShow();
  QAction* second = FindCommandAction(file, kFirstRecentFileCommand + 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), QString::fromStdString("&2 " + files[1]));
  opened_.clear();
  // A second opening must replace the entries, not add to them; the count below finds the first
  // entry's command once.
  emit file->aboutToShow();
  const QList<QAction*> items = file->actions();
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](QAction* a) { return ActionCommandId(a) == kFirstRecentFileCommand; }), 1);
  // The item is looked up again because the refill may have replaced the one found earlier.
  FindCommandAction(file, kFirstRecentFileCommand + 1)->trigger();
  EXPECT_EQ(opened_, std::vector<std::string>{files[1]});
}

TEST(RecentFileText, LongPathsAreShortenedInTheirMiddle) {
  const QString folder = "/home/someone/" + QString(100, QChar('f'));
  // The long cases come to 48 characters. A file name that fits is kept whole with its slash: 33
  // of the folder, 3 dots and the 12 of "/picture.png". Otherwise the path is cut to 23
  // characters, 3 dots and the last 22.
  const struct {
    const char* what;
    QString path;
    QString shown;
  } cases[] = {
      {"short", "/home/someone/picture.png", "/home/someone/picture.png"},
      {"exactly as long as shown", QString(48, QChar('a')), QString(48, QChar('a'))},
      {"long folder", folder + "/picture.png", "/home/someone/fffffffffffffffffff.../picture.png"},
      {"long file name", "/home/" + QString(60, QChar('n')) + ".png", "/home/nnnnnnnnnnnnnnnnn...nnnnnnnnnnnnnnnnnn.png"},
      {"no folder", QString(30, QChar('x')) + QString(30, QChar('y')),
       QString(23, QChar('x')) + "..." + QString(22, QChar('y'))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenedPath(c.path).toStdString(), c.shown.toStdString()) << c.what;
    EXPECT_LE(ShortenedPath(c.path).size(), kRecentFilePathLength) << c.what;
  }
  // Control characters show as their symbols, one for one, so no tab moves the name into the shortcut column.
  EXPECT_EQ(WithVisibleControls(QString("/a\tb\nc\x1b\x7f.png")), QString::fromUtf8("/a\u2409b\u240Ac\u241B\u2421.png"));
  // A cut never splits a character written as a surrogate pair.
  const QString faces = QString::fromUtf8("/pictures/") + QString::fromUtf8("\U0001F600").repeated(40) + "/a.png";
  // Each face takes two units after the 10 of "/pictures/". At length 20, the dots and "/a.png"
  // leave 11 units for the start, which would end in half a face; at 21 they leave 12, a whole
  // one. Neighbouring lengths thus try both kinds of cut.
  for (int length : {20, 21, 22, 23}) {
    const QString shown = ShortenedPath(faces, length);
    // Half a surrogate pair can't be written as UTF-8 and would come back as a replacement
    // character, so the text survives the round trip only if its pairs are whole.
    EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown) << length;
  }
}

TEST_F(MainFrameTest, ALongRecentPathLeavesTheFileMenuASensibleWidthWithItsShortcutKeysInSight) {
  ASSERT_EQ(app_->InitInstance(), 1);
  testsupport::TempFolder pictures;
  // 300 characters: folders of 60 and a long file name with a '&' in it.
  std::filesystem::path folder = pictures.Path();
  while (folder.string().size() < 180) folder /= std::string(60, 'd');
  std::filesystem::create_directories(folder);
  std::string path = (folder / "holiday & friends.png").string();
  // Puts the letters at the start of the file name, just behind the slash, as many as are needed
  // to reach 300, so the result doesn't depend on the length of the temporary folder's path.
  path.insert(folder.string().size() + 1, std::string(300 - path.size(), 'p'));
  ASSERT_EQ(path.size(), 300u);
  testsupport::WriteFileBytes(path, "x");
  const std::string shortPath = pictures.File("a.png");
  testsupport::WriteFileBytes(shortPath, "x");
  ASSERT_EQ(app_->AddToRecentFileList(shortPath), 1);
  QMenu* file = qobject_cast<QMenu*>(app_->Frame()->ActionFor(kCmdExit)->parent());
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  // The width with only a short entry listed, as the measure for the long one.
  const int ordinary = file->sizeHint().width();
  ASSERT_EQ(app_->AddToRecentFileList(path), 1);
  emit file->aboutToShow();
  QAction* entry = FindCommandAction(file, kFirstRecentFileCommand);
  ASSERT_NE(entry, nullptr);
  // The start of the folder and the end of the long file name, its '&' shown rather than taken for a key.
  const QString whole = QString::fromStdString(path);
  // The cut is made before the '&' is doubled: 23 characters, 3 dots and the 22 of "pholiday &
  // friends.png" make 48, and the second '&' comes on top.
  EXPECT_EQ(entry->text().toStdString(), ("&1 " + whole.left(23) + "..." + "pholiday && friends.png").toStdString());
  // The menu grows by the entry at most, never to the screen's width, and every shortcut key shows in it.
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  EXPECT_LT(file->sizeHint().width(), screen * 2 / 3);
  EXPECT_LT(file->sizeHint().width(), ordinary + 100);
  // Given its preferred size, as it would have when open, so that the items' rectangles can be
  // compared with its width.
  file->resize(file->sizeHint());
  for (QAction* action : file->actions()) {
    if (action->shortcut().isEmpty()) continue;
    EXPECT_LE(file->actionGeometry(action).right(), file->width()) << action->text().toStdString();
  }
  // A tab in a file's name shows as its symbol, so the rest of the name stays out of the shortcut column.
  const std::string tabbed = pictures.File("left\tright.png");
  testsupport::WriteFileBytes(tabbed, "x");
  ASSERT_EQ(app_->AddToRecentFileList(tabbed), 1);
  emit file->aboutToShow();
  const QString shown = FindCommandAction(file, kFirstRecentFileCommand)->text();
  EXPECT_FALSE(shown.contains('\t'));
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("left\u2409right.png"))) << shown.toStdString();
}

TEST_F(MainFrameTest, InternalErrorsAreReportedOnceAndTheProgramGoesOn) {
  ASSERT_EQ(app_->InitInstance(), 1);
  int shown = 0;
  std::string title;
  // Takes the place of the message box, which would otherwise wait for a user. It holds references
  // to the locals above, so it is removed before the test ends.
  SetInternalErrorPresenter([&](const std::string& t, const std::string&) {
    ++shown;
    title = t;
  });
  // The error is shown once only, so a report left from earlier would keep this one from showing.
  ResetInternalErrorReport();
  RegisterCommand(kCmdPaletteEditor, {[] { throw std::runtime_error("broken"); }, {}});
  // The item becomes enabled now that its command has a handler; triggering a disabled item would
  // do nothing and the test would prove nothing.
  app_->Frame()->UpdateCommandStates();
  app_->Frame()->ActionFor(kCmdPaletteEditor)->trigger();
  app_->Frame()->ActionFor(kCmdPaletteEditor)->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(title, "Brelix Faultscope");
  EXPECT_NE(InternalErrorText().find("doesn\u2019t know"), std::string::npos);
  EXPECT_NE(app_->Frame(), nullptr);
  UnregisterCommand(kCmdPaletteEditor);
  SetInternalErrorPresenter({});
}

// A command whose memory the system refused is told as the memory message each time it happens, never as
// the internal error, and the program goes on.
TEST_F(MainFrameTest, RefusedMemoryIsToldAsTheMemoryMessageNotAsAnInternalError) {
  ASSERT_EQ(app_->InitInstance(), 1);
  int internalErrors = 0;
  SetInternalErrorPresenter([&](const std::string&, const std::string&) { ++internalErrors; });
  ResetInternalErrorReport();
  // Collects the messages instead of showing them. It is a local installed by address, so it must
  // be uninstalled before it goes out of scope.
  dialogs_test::RecordingHooks ui;
  platform::InstallUiHooks(&ui);
  RegisterCommand(kCmdPaletteEditor, {[] { throw std::bad_alloc(); }, {}});
  app_->Frame()->UpdateCommandStates();
  app_->Frame()->ActionFor(kCmdPaletteEditor)->trigger();
  app_->Frame()->ActionFor(kCmdPaletteEditor)->trigger();
  platform::InstallUiHooks(nullptr);
  // Two triggers give two messages, where an internal error would be shown only the first time.
  EXPECT_EQ(ui.messages, std::vector<std::string>(2, kOutOfMemoryText));
  EXPECT_EQ(internalErrors, 0);
  EXPECT_NE(app_->Frame(), nullptr);
  UnregisterCommand(kCmdPaletteEditor);
  SetInternalErrorPresenter({});
}

}  // namespace
