// Picture documents in the main program: a picture named on the command line opens in a child frame,
// is saved under another format through portolan.ovp and read back by ImageMagick; a save that fails
// keeps the previous file; a picture whose memory the system refuses opens no document. The add-on
// services reach the open documents: a plug-in filter changes the active document's picture with one undo
// step, and services list and open documents.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/shell/commands.h"
#include "app/documents/composition_tools_host.h"
#include "app/shell/main_frame.h"
#include "app/shell/tool_windows.h"
#include "app/shell/document_list.h"
#include "app/addon_host/file_filters.h"
#include "app/filter_host/filters_dlg.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/loader_commands.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/desktop/single_instance.h"
#include "app/shell/ui_state.h"
#include "docview/child_frame.h"
#include "docview/composition_tools_dlg.h"
#include "docview/picture_command_ids.h"
#include "docview/sprite_command_ids.h"
#include "docview/document_ports.h"
#include "docview/picture_canvas.h"
#include "docview/picture_form.h"
#include "dialogs/dialog_errors.h"
#include "formats/claim_test_files.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "picture/clipboard_transfer.h"
#include "picture/composition.h"
#include "picture/options.h"
#include "picture/picture_memory.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/child_cost.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "app/documents/testdata/program_fixture.h"
#include "vyx/check_box.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace {

using testsupport::RunTool;
using testsupport::ShellQuote;


std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

CModuleCommand* SaverFor(const char* pattern) {
  const FileFilters& filters = TheFileFilters();
  const std::vector<std::string> entries = QtFilterEntries(filters.save);
  for (size_t i = 0; i < entries.size() && i < filters.savers.size(); ++i)
    if (entries[i].find(pattern) != std::string::npos) return filters.savers[i];
  return nullptr;
}

// Gives the document a composition of a 20 x 20 background and one sprite of that size at (2, 2), its
// pixels a small gradient; the sprite, or null when it could not be made.
CSprite* GiveOneSpriteComposition(COrvexKyPictureDoc* document, int width, int height) {
  auto composition = std::make_unique<CComposition>();
  auto background = std::make_unique<CPicture>();
  if (background->Create(20, 20) != 1) return nullptr;
  composition->AdoptBackground(std::move(background));
  auto sprite = std::make_unique<CSprite>(2, 2);
  if (sprite->Create(width, height) != 1) return nullptr;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t bgr[3] = {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(40 + y), 200};
      sprite->SetPixel(x, y, bgr);
    }
  CSprite* added = sprite.release();
  composition->AddSprite(added, false);
  document->SetComposition(std::move(composition));
  return added;
}

class PictureDocumentsInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    StartWithPhoto("photo.png", "-size 300x200 gradient:red-blue -depth 8", "", {"%photo"},
                   {"portolan.ovp", "alembic.ovp"});
  }
};

TEST_F(PictureDocumentsInProgram, CommandLinePictureOpensAndSavesAsTiffThroughPortolan) {
  const std::vector<CChildFrame*> frames = PictureFrames();
  ASSERT_EQ(frames.size(), 1u);
  CChildFrame* frame = frames[0];
  COrvexKyPictureDoc* document = frame->Document();
  EXPECT_EQ(ActivePictureDocument(), document);
  EXPECT_EQ(document->GetPicture()->GetWidth(), 300);
  EXPECT_FALSE(document->IsModified());
  const int zoom = frame->Form()->Canvas()->View().zoom;
  EXPECT_EQ(frame->windowTitle().toStdString(), "photo.png @ " + std::to_string(zoom * 100 / 256) + "%");
  frame->RouteCommand(kCmdZoomInCenter);
  EXPECT_EQ(frame->Form()->Canvas()->View().zoom, zoom * 2);

  const std::string tif = folder_.File("photo.tif");
  CModuleCommand* tiffSaver = SaverFor("*.tif");
  ASSERT_NE(tiffSaver, nullptr);
  DocPorts().askPictureSavePath = [&](CPicture*) -> std::optional<PictureSaveTarget> {
    return PictureSaveTarget{tif, [tiffSaver](CPicture* picture, const std::string& path) {
                               return SaveWithModule(*tiffSaver, picture, path.c_str()).result;
                             }};
  };
  // The TIFF saver asks for its options: OK.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      QTest::mouseClick(FindControl(dialog, 1036), Qt::LeftButton);
  });
  document->SetModifiedFlag(true);
  EXPECT_TRUE(RunCommand(kCmdFileSave));
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->GetPicture()->GetFilePath(), tif);
  EXPECT_EQ(testsupport::IdentifySize(tif), std::make_pair(300, 200));
  const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(tif);
  const testsupport::RgbImage original = testsupport::DecodeWithImageMagick(photo_);
  ASSERT_EQ(theirs.width, original.width);
  for (int y : {0, 100, 199})
    for (int x : {0, 150, 299})
      for (int c = 0; c < 3; ++c) EXPECT_EQ(theirs.Pixel(x, y)[c], original.Pixel(x, y)[c]) << x << "," << y;
}

TEST_F(PictureDocumentsInProgram, EveryNewPictureWindowCascadesInsideTheWorkspace) {
  for (const char* name : {"second.png", "third.png", "fourth.png"}) {
    std::filesystem::copy_file(photo_, folder_.File(name));
    ASSERT_TRUE(app_->OpenAnyFile(folder_.File(name), false)) << name;
  }
  const QRect workspace = app_->Frame()->MdiArea()->viewport()->rect();
  const std::vector<CChildFrame*> frames = PictureFrames();
  ASSERT_EQ(frames.size(), 4u);
  for (const CChildFrame* frame : frames)
    EXPECT_TRUE(workspace.contains(frame->geometry())) << frame->windowTitle().toStdString();
  EXPECT_NE(frames[0]->pos(), frames[1]->pos());
}

TEST_F(PictureDocumentsInProgram, FullDiskKeepsThePreviousFileAndTheDocumentModified) {
  COrvexKyPictureDoc* document = PictureFrames().at(0)->Document();
  const std::string target = folder_.File("kept.pcx");
  CModuleCommand* pcxSaver = SaverFor("*.pcx");
  ASSERT_NE(pcxSaver, nullptr);
  ASSERT_EQ(SaveWithModule(*pcxSaver, document->GetPicture(), target.c_str()).result, 1);
  const std::string before = ReadBytes(target);
  ASSERT_GT(before.size(), 1000u);
  std::ofstream(target, std::ios::binary | std::ios::trunc) << before.substr(0, 1000);  // an older, smaller file
  const std::string old = ReadBytes(target);

  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &cap);
    std::vector<std::string> messages;
    DocPorts().messageBox = [&](const char*, const std::string& text, int, int, int) {
      messages.push_back(text);
      return 0;
    };
    DocPorts().askPictureSavePath = [&](CPicture*) -> std::optional<PictureSaveTarget> {
      return PictureSaveTarget{target, [pcxSaver](CPicture* picture, const std::string& path) {
                                 return SaveWithModule(*pcxSaver, picture, path.c_str()).result;
                               }};
    };
    document->SetModifiedFlag(true);
    const int result = document->Save();
    const bool ok = result == 0 && document->IsModified() && messages.size() == 1 &&
                    messages[0] == "Cannot save file \"" + target + "\".";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(target), old);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // photo.png and kept.pcx
}

// The program opening a picture whose memory the system will not give, although the memory check lets it
// through: a child of the test runs under an address-space limit a little above what it spans and opens a
// small PNG of a large picture through the product's reading module. Whichever allocation the limit refuses
// (the module's picture, or the document's alpha plane or display copy), no document opens, the file joins
// no recent-file list, and the program says once which picture it could not make.
TEST_F(PictureDocumentsInProgram, APictureTheSystemRefusesOpensNoDocumentAndIsSaidOnce) {
  constexpr int kSide = 8000;  // 192 MB of pixels and a 64 MB alpha plane from a PNG of a few kilobytes
  const std::string png = folder_.File("blank.png");
  testsupport::WriteFileBytes(png, formats_test::BlankPng(kSide));
  const std::string told = OutOfMemoryText(RefusedPicture{kSide, kSide, PictureMemoryBytes(kSide, kSide), 0});
  const size_t documents = PictureFrames().size();
  // 100 MB leave no room for the module's picture; 320 MB hold it and its alpha plane, not the display copy.
  for (const uint64_t headroom : {uint64_t{100} << 20, uint64_t{320} << 20}) {
    const testsupport::ChildCost cost = testsupport::RunInChild([&] {
      CollectMessages();
      uint64_t pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      const rlim_t limit = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
      const rlimit bounds{limit, limit};
      if (setrlimit(RLIMIT_AS, &bounds) != 0) return 2;
      const bool opened = app_->OpenAnyFile(png, true);
      const bool recent = ReadSettingString(kRecentFileSection, "File1", "") == png;
      return !opened && !recent && PictureFrames().size() == documents && messages_ == std::vector<std::string>{told}
                 ? 0
                 : 1;
    });
    EXPECT_EQ(cost.result, 0) << (headroom >> 20) << " MB";
    EXPECT_LT(cost.cpuSeconds, 3.0) << (headroom >> 20) << " MB";
  }
}

// File Save through the program's own save dialog and saver: the saver writes straight to the chosen
// path, so a file it derives from that path (the palette of a Dr. Halo CUT) sits beside it, and a name
// as long as the file system allows is saved.
TEST_F(PictureDocumentsInProgram, FileSaveWritesToTheChosenPathWithTheFilesDerivedFromIt) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(document, nullptr);
  for (const std::string& name : {std::string("LadyBird.cut"), std::string(251, 'n') + ".cut"}) {
    WhenModal([&](QWidget* dialog) {
      auto* types = qobject_cast<QComboBox*>(FindControl(dialog, 1204));
      auto* field = qobject_cast<QLineEdit*>(FindControl(dialog, 1207));
      ASSERT_TRUE(types != nullptr && field != nullptr);
      types->setCurrentIndex(types->findText("*.cut", Qt::MatchContains));
      field->setText(QString::fromStdString(name));
      QTest::mouseClick(FindControl(dialog, 1202), Qt::LeftButton);
    });
    document->SetModifiedFlag(true);
    EXPECT_EQ(document->Save(), 1) << name.size();
    const std::string stem = folder_.File(name.substr(0, name.size() - 4));
    EXPECT_EQ(document->GetPicture()->GetFilePath(), stem + ".cut");
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(std::filesystem::exists(stem + ".cut"));
    EXPECT_TRUE(std::filesystem::exists(stem + ".pal")) << "the palette sits beside the picture";
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << entry.path();
}

// A saver run from the explorer bar that cannot write its file says so, as File Save does.
TEST_F(PictureDocumentsInProgram, ExplorerSaverThatFailsTellsTheUser) {
  CModuleCommand* pcxSaver = SaverFor("*.pcx");
  ASSERT_NE(pcxSaver, nullptr);
  CollectMessages();
  const std::string target = folder_.File("missing/folder/kept.pcx");
  WhenModal([&](QWidget* dialog) {
    qobject_cast<QLineEdit*>(FindControl(dialog, 1207))->setText("missing/folder/kept.pcx");  // in the photo's folder
    QTest::mouseClick(FindControl(dialog, 1202), Qt::LeftButton);
  });
  EXPECT_EQ(RunSaverCommand(*pcxSaver, false), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Cannot save file \"" + target + "\".");
}

// In Full Screen Edit, with a tool window hidden, any key on the picture leaves that mode.
TEST_F(PictureDocumentsInProgram, AKeyOnThePictureLeavesFullScreenEdit) {
  CMainFrame* frame = app_->Frame();
  ASSERT_TRUE(RunCommand(kCmdFullScreenEdit));
  ASSERT_TRUE(frame->IsFullScreenEdit());
  QWidget* canvas = PictureFrames().at(0)->Form()->Canvas();
  QTest::keyClick(canvas, Qt::Key_Shift);
  EXPECT_TRUE(frame->IsFullScreenEdit()) << "Shift alone does nothing";
  QTest::keyClick(canvas, Qt::Key_X);
  EXPECT_FALSE(frame->IsFullScreenEdit());
}

// Holding ">" over the picture zooms in once: the presses the held key repeats, unmarked as X may send
// them (plain presses, or a release and a press at one time), count only after it was released.
TEST_F(PictureDocumentsInProgram, HoldingTheZoomKeyZoomsOncePerPress) {
  CPictureCanvas* canvas = PictureFrames().at(0)->Form()->Canvas();
  QWidget* window = canvas->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
  canvas->setFocus();
  const int zoom = canvas->View().zoom;
  const auto key = [canvas](bool down) {
    QTest::simulateEvent(canvas, down, Qt::Key_Greater, Qt::NoModifier, QStringLiteral(">"), false);
  };
  for (int press = 0; press < 5; ++press) key(true);
  key(false);
  key(true);
  EXPECT_EQ(canvas->View().zoom, zoom * 2);
  // The user lets go, later, and presses it again.
  QTest::qWait(2);
  QTest::simulateEvent(window->windowHandle(), false, Qt::Key_Greater, Qt::NoModifier, QStringLiteral(">"), false);
  key(true);
  EXPECT_EQ(canvas->View().zoom, zoom * 4);
}

// With no document open, Paste and Paste as new image follow the clipboard and open what it holds.
TEST_F(PictureDocumentsInProgram, PasteWithoutADocumentOpensTheClipboardAsANewImage) {
  RunCommand(kCmdCloseAll);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(ActivePictureDocument(), nullptr);
  CMainFrame* frame = app_->Frame();
  QGuiApplication::clipboard()->clear();
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->ActionFor(kCmdPasteAsNew)->isEnabled());
  EXPECT_FALSE(QueryCommandState(kCmdPaste).enabled);

  CPicture picture;
  ASSERT_EQ(picture.Create(23, 11), 1);
  ASSERT_EQ(SetClipboardPicture(&picture), 1);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->ActionFor(kCmdPasteAsNew)->isEnabled());
  EXPECT_TRUE(QueryCommandState(kCmdPaste).enabled) << "the tool bar's Paste button follows it";
  EXPECT_TRUE(RunCommand(kCmdPaste));
  COrvexKyPictureDoc* pasted = ActivePictureDocument();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetPicture()->GetWidth(), 23);
  EXPECT_EQ(pasted->GetCurrentSprite(), nullptr) << "a new image, not a floating sprite";
  EXPECT_TRUE(RunCommand(kCmdPasteAsNew));
  EXPECT_EQ(PictureFrames().size(), 2u);
}

TEST_F(PictureDocumentsInProgram, PluginFilterChangesTheActiveDocumentAndOneUndoRestoresIt) {
  ASSERT_EQ(AddModuleRecord(testsupport::AddonPath("frame_test_filters.rpf"), ""), 1);
  ModuleRecord* plugin = ModuleList().back().get();
  ASSERT_TRUE(plugin->isFilterPlugin);
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(DocumentHost(), nullptr);
  CServiceDocument* service = DocumentHost()->ActiveDocument();
  ASSERT_NE(service, nullptr);
  ASSERT_EQ(service->ServicePicture(), document->GetPicture());
  CPicture original;
  original.Copy(document->GetPicture());

  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<CFiltersDlg*>(QApplication::activeModalWidget()))
      QTest::mouseClick(dialog->GetDlgItem(kFiltersApply), Qt::LeftButton);
  });
  ASSERT_EQ(RunFilterPluginCommand(*plugin->commands[0], service), 1);  // Frame Invert
  for (auto [x, y] : {std::pair{0, 0}, std::pair{150, 100}, std::pair{299, 199}}) {
    uint8_t before[3], after[3], shown[3];
    original.GetPixel(x, y, before);
    document->GetPicture()->GetPixel(x, y, after);
    document->GetDisplay()->GetPixel(x, y, shown);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(after[c], 255 - before[c]) << x << "," << y;
      EXPECT_EQ(shown[c], after[c]) << "the display copy shows the filtered picture";
    }
  }
  EXPECT_TRUE(document->IsModified());
  ASSERT_TRUE(document->CanUndo());
  ASSERT_EQ(document->GetUndoStack().Undo(document->GetPicture()), 1);
  EXPECT_TRUE(testsupport::SamePixels(*document->GetPicture(), original));
  EXPECT_FALSE(document->CanUndo()) << "the filter took exactly one undo step";
}

TEST_F(PictureDocumentsInProgram, PluginFilterStartsFromTheDocumentsChannelSwitches) {
  ASSERT_EQ(AddModuleRecord(testsupport::AddonPath("frame_test_filters.rpf"), ""), 1);
  ModuleRecord* plugin = ModuleList().back().get();
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ChannelFlags flags = document->GetChannelFlags();
  flags.green = 0;
  document->SetChannelFlags(flags);
  CPicture original;
  original.Copy(document->GetPicture());
  bool greenBox = true;
  QTimer::singleShot(0, [&greenBox] {
    auto* dialog = dynamic_cast<CFiltersDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    greenBox = dynamic_cast<CVyxCheckBox*>(dialog->GetDlgItem(kFiltersGreen))->GetCheck() != 0;
    QTest::mouseClick(dialog->GetDlgItem(kFiltersApply), Qt::LeftButton);
  });
  ASSERT_EQ(RunFilterPluginCommand(*plugin->commands[0], DocumentHost()->ActiveDocument()), 1);  // Frame Invert
  EXPECT_FALSE(greenBox);
  uint8_t before[3], after[3];
  original.GetPixel(150, 100, before);
  document->GetPicture()->GetPixel(150, 100, after);
  EXPECT_EQ(after[1], before[1]) << "green is switched off";
  EXPECT_EQ(after[0], 255 - before[0]);
  EXPECT_EQ(after[2], 255 - before[2]);
}

TEST_F(PictureDocumentsInProgram, ServicesListOpenAndColourTheOpenDocuments) {
  COrvexKyPictureDoc* first = ActivePictureDocument();
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentCount, 0), 1);
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 0), reinterpret_cast<intptr_t>(first->GetPicture()));
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentComposition, 0), reinterpret_cast<intptr_t>(first->GetComposition()));
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 1), 0);
  EXPECT_EQ(HostServiceProcedure(kServiceActivePicture, 0), reinterpret_cast<intptr_t>(first->GetPicture()));

  // The displayed colour follows the active document's channel switches.
  UiState().foreground = {30, 60, 90};
  first->SetChannelFlags({0, 1, 0, 0, 0});
  const auto* fore = reinterpret_cast<const uint8_t*>(HostServiceProcedure(kServiceDisplayForeColor, 0));
  EXPECT_EQ((std::array<uint8_t, 3>{fore[0], fore[1], fore[2]}), (std::array<uint8_t, 3>{0, 60, 0}));

  CPicture picture;
  ASSERT_EQ(picture.Create(17, 9), 1);
  const uint8_t green[3] = {0, 200, 0};
  picture.SetPixel(4, 4, green);
  EXPECT_EQ(HostServiceProcedure(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(&picture)), 1);
  EXPECT_EQ(HostServiceProcedure(kServiceOpenAsDocument, 0), 0);
  ASSERT_EQ(HostServiceProcedure(kServiceDocumentCount, 0), 2);
  ASSERT_EQ(PictureFrames().size(), 2u);
  COrvexKyPictureDoc* opened = ActivePictureDocument();
  ASSERT_NE(opened, first);
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 1), reinterpret_cast<intptr_t>(opened->GetPicture()));
  EXPECT_NE(opened->GetPicture(), &picture) << "the document holds a copy";
  EXPECT_EQ(opened->GetPicture()->GetWidth(), 17);
  uint8_t pixel[3];
  opened->GetPicture()->GetPixel(4, 4, pixel);
  EXPECT_EQ(pixel[1], 200);
}

TEST_F(PictureDocumentsInProgram, SelectSpriteAndCompositionMenusWorkOnTheActiveDocument) {
  CMainFrame* frame = app_->Frame();
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(document, nullptr);
  frame->UpdateCommandStates();
  QStringList shown;
  for (QAction* menu : frame->menuBar()->actions())
    if (menu->isVisible()) shown << menu->text().remove('&');
  EXPECT_TRUE(shown.contains("Select") && shown.contains("Sprite") && shown.contains("Composition")) << shown.join(",").toStdString();
  QAction* selectNone = frame->ActionFor(kCmdSelectionNone);
  ASSERT_NE(selectNone, nullptr);
  EXPECT_FALSE(selectNone->isEnabled());

  // Select All, then crop: the whole picture stays; Copy as sprite then Paste floats a copy.
  EXPECT_TRUE(RunCommand(kCmdSelectionAll));
  ASSERT_NE(document->GetSelection(), nullptr);
  frame->UpdateCommandStates();
  EXPECT_TRUE(selectNone->isEnabled());
  EXPECT_FALSE(frame->ActionFor(kCmdSpriteMerge)->isEnabled());
  document->OnCopyAsSprite();
  EXPECT_TRUE(RunCommand(kCmdSelectionNone));
  EXPECT_EQ(document->GetSelection(), nullptr);
  EXPECT_TRUE(RunCommand(kCmdEditPaste));
  ASSERT_NE(document->GetCurrentSprite(), nullptr);
  EXPECT_EQ(document->GetCurrentSprite()->GetWidth(), 300);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->ActionFor(kCmdSpriteMerge)->isEnabled());
  EXPECT_TRUE(frame->ActionFor(kCmdCompositionTools)->isEnabled());

  // The composition tools window is one of the tool windows and follows the floating sprite.
  ASSERT_NE(CompositionToolsWindow(), nullptr);
  EXPECT_EQ(GetToolWindow(ToolWindowId::kCompositionTools), CompositionToolsWindow());
  ShowToolWindow(ToolWindowId::kCompositionTools, true);
  EXPECT_EQ(qobject_cast<QLineEdit*>(CompositionToolsWindow()->GetDlgItem(kCompWidth))->text(), "300");
  QTest::mouseClick(CompositionToolsWindow()->GetDlgItem(kCompRotateRight), Qt::LeftButton);
  EXPECT_EQ(document->GetCurrentSprite()->GetWidth(), 200);
  EXPECT_EQ(qobject_cast<QLineEdit*>(CompositionToolsWindow()->GetDlgItem(kCompWidth))->text(), "200");
  EXPECT_TRUE(RunCommand(kCmdSpriteDelete));
  EXPECT_EQ(document->GetCurrentSprite(), nullptr);
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->ActionFor(kCmdCompositionSave)->isEnabled());

  // The picture window's popups go away with the last document.
  SetActiveDocument(nullptr);
  frame->UpdateCommandStates();
  for (QAction* menu : frame->menuBar()->actions()) EXPECT_FALSE(menu->text() == "&Select" && menu->isVisible());
}

// The user's way into a z-order change followed by a paste: composition mode from the picture window's
// caption, two pictures pasted from the clipboard, Back in the Composition Tools window, a third paste.
// Edit > Undo then puts the order back and leaves the newest sprite where it is, and is disabled once
// nothing is left that it could undo.
TEST_F(PictureDocumentsInProgram, EditUndoPutsTheOrderBackAfterAPasteAndIsThenDisabled) {
  CMainFrame* frame = app_->Frame();
  COrvexKyPictureDoc* document = ActivePictureDocument();
  ASSERT_NE(document, nullptr);
  CChildFrame* window = PictureFrames().at(0);
  window->Caption().SetItemState(4, 1, true);
  window->RouteCommand(4);
  ASSERT_TRUE(document->IsCompositionMode());
  const auto choose = [frame](int id) {
    frame->UpdateCommandStates();
    QAction* item = frame->ActionFor(id);
    ASSERT_TRUE(item != nullptr && item->isEnabled()) << id;
    item->trigger();
  };
  // Each pasted picture lands at the view's origin, on top.
  const auto paste = [&choose](int side, uint8_t blue, uint8_t green, uint8_t red) {
    CPicture picture;
    ASSERT_EQ(picture.Create(side, side), 1);
    const uint8_t bgr[3] = {blue, green, red};
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) picture.SetPixel(x, y, bgr);
    ASSERT_EQ(SetClipboardPicture(&picture), 1);
    choose(kCmdPaste);
  };
  const auto shown = [document](int x, int y) {
    uint8_t pixel[3];
    document->GetComposition()->GetPixel(x, y, pixel);
    return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
  };
  const std::array<int, 3> red{0, 0, 255}, blue{255, 0, 0}, green{0, 255, 0};
  paste(10, 0, 0, 255);
  paste(10, 255, 0, 0);
  ASSERT_EQ(shown(5, 5), blue);
  ShowToolWindow(ToolWindowId::kCompositionTools, true);
  QTest::mouseClick(CompositionToolsWindow()->GetDlgItem(kCompBack), Qt::LeftButton);
  ASSERT_EQ(shown(5, 5), red);
  paste(2, 0, 255, 0);
  ASSERT_EQ(document->GetComposition()->GetSpriteCount(false), 3);

  choose(kCmdUndo);
  EXPECT_EQ(shown(5, 5), blue);
  EXPECT_EQ(shown(0, 0), green);
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->ActionFor(kCmdUndo)->isEnabled());
  choose(kCmdRedo);
  EXPECT_EQ(shown(5, 5), red);
  EXPECT_EQ(shown(0, 0), green);
}

TEST_F(PictureDocumentsInProgram, SpriteUndoServiceRecordsARealCompositionStep) {
  COrvexKyPictureDoc* document = ActivePictureDocument();
  CSprite* sprite = GiveOneSpriteComposition(document, 4, 4);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentCount, 0), 1);
  auto push = reinterpret_cast<int (*)(CSprite*)>(HostServiceProcedure(kServicePushSpriteUndo, 0));
  auto resize = reinterpret_cast<int (*)(CSprite*, int, int, int)>(HostServiceProcedure(kServiceResizeSprite, 0));
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push(sprite), 1);
  EXPECT_EQ(resize(sprite, 8, 6, 0), 1);
  EXPECT_EQ(sprite->GetWidth(), 8);
  document->RefreshComposition();  // as the host does once the module's work is done
  EXPECT_TRUE(RunCommand(kCmdUndo));
  EXPECT_EQ(document->GetComposition()->GetSprite(0)->GetWidth(), 4);
  EXPECT_TRUE(RunCommand(kCmdRedo));
  EXPECT_EQ(document->GetComposition()->GetSprite(0)->GetWidth(), 8);
  CSprite stranger(0, 0);
  EXPECT_EQ(push(&stranger), 0);
}

TEST_F(PictureDocumentsInProgram, FiltersDialogOnACompositionSpriteTakesOneHistoryStep) {
  ASSERT_EQ(AddModuleRecord(testsupport::AddonPath("frame_test_filters.rpf"), ""), 1);
  ModuleRecord* plugin = ModuleList().back().get();
  COrvexKyPictureDoc* document = ActivePictureDocument();
  CSprite* sprite = GiveOneSpriteComposition(document, 4, 3);
  ASSERT_NE(sprite, nullptr);
  document->SetCurrentSprite(sprite, true, true);
  CPicture original;
  original.Copy(sprite);
  const auto spritePixels = [document] { return document->GetComposition()->GetSprite(0); };
  const auto inverted = [&original](const CPicture& picture) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t before[3], after[3];
        original.GetPixel(x, y, before);
        picture.GetPixel(x, y, after);
        for (int c = 0; c < 3; ++c)
          if (after[c] != 255 - before[c]) return false;
      }
    return true;
  };

  WhenModal([](QWidget* dialog) {
    QTest::mouseClick(dynamic_cast<CFiltersDlg*>(dialog)->GetDlgItem(kFiltersApply), Qt::LeftButton);
  });
  ASSERT_EQ(RunFilterPluginCommand(*plugin->commands[0], DocumentHost()->ActiveDocument()), 1);  // Frame Invert
  EXPECT_TRUE(inverted(*spritePixels()));
  EXPECT_TRUE(document->IsModified());
  ASSERT_TRUE(document->CanUndo()) << "the filter is a step of the composition history";
  EXPECT_TRUE(RunCommand(kCmdUndo));
  EXPECT_TRUE(testsupport::SamePixels(*spritePixels(), original));
  EXPECT_FALSE(document->CanUndo()) << "exactly one step";
  EXPECT_TRUE(RunCommand(kCmdRedo));
  EXPECT_TRUE(inverted(*spritePixels()));
}

TEST_F(PictureDocumentsInProgram, ExplorerGeneratorsAndLoadersOpenNewDocuments) {
  ASSERT_EQ(AddModuleRecord(testsupport::AddonPath("test_module.ovp"), ""), 1);
  ModuleRecord* record = ModuleList().back().get();
  int first = 0, again = 0;
  CModuleCommand* generator = record->FindCommand(kCommandGenerator, first);
  CModuleCommand* loader = record->FindCommand(kCommandLoader, again);
  ASSERT_NE(generator, nullptr);
  ASSERT_NE(loader, nullptr);

  EXPECT_EQ(RunLoaderCommand(*generator, true), 1);
  ASSERT_EQ(PictureFrames().size(), 2u);
  const CPicture* made = ActivePictureDocument()->GetPicture();
  EXPECT_EQ(made->GetWidth(), 16);
  EXPECT_EQ(made->GetRow(7)[45], 128);

  // A loader asks for files of its own format only, then opens what was chosen.
  std::string filter;
  DocPorts().askOpenPaths = [&](const NativeFileDialog& dialog) {
    filter = dialog.filter;
    return std::vector<std::string>{photo_};
  };
  EXPECT_EQ(RunLoaderCommand(*loader, false), 1);
  EXPECT_EQ(filter, ModuleFilterText(*loader) + "All Files (*.*)|*.*||");
  EXPECT_EQ(PictureFrames().size(), 3u);
  DocPorts().askOpenPaths = [](const NativeFileDialog&) { return std::vector<std::string>{}; };
  EXPECT_EQ(RunLoaderCommand(*loader, false), -1);
}

}  // namespace
