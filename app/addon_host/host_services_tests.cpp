// The host service function: ids and bad indices over the open-document list, the service table, and
// the services that work on pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/document_list.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/ui_state.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/testdata/refusal_text.h"
#include "include/path_buffer.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "picture/sprite.h"
#include "platform/large_blocks.h"
#include "platform/ui_hooks.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Has both bases, as a real picture document would, so the services find it in the open-document
// list by their cast to CServiceDocument.
class FakePictureDocument : public COpenDocument, public CServiceDocument {
 public:
  bool CanClose() override { return true; }
  void Close() override {}
  CPicture* ServicePicture() override { return &picture; }
  // The address of an int stands in for a composition. It serves only for comparing pointers and
  // must not be dereferenced; the selection works the same way.
  CComposition* ServiceComposition() override { return reinterpret_cast<CComposition*>(&composition); }
  CSprite* ServiceCurrentSprite() override { return nullptr; }
  CSelection* ServiceSelection() override { return reinterpret_cast<CSelection*>(&selection); }
  bool InCompositionMode() override { return composition != 0; }
  bool PushSpriteUndo(CSprite* sprite) override {
    // Notes the refusal the way a real failed copy would, so that the PictureRefusalWatch in
    // ServicePushSpriteUndo sees it and can tell it from a sprite that is not the document's.
    if (refuseCopy) NoteRefusedPicture(RefusedPicture{sprite->GetWidth(), sprite->GetHeight(), 1, 0});
    return sprite == ownSprite && !refuseCopy;
  }
  void CommitDisplay() override {}
  bool SaveUndo() override { return true; }
  void AbandonUndo() override {}
  void UpdateDisplay() override {}
  void RefreshComposition() override {}
  void RedrawFloatingSprite() override {}

  CPicture picture;
  // Does double duty: its address is the composition pointer, and a nonzero value puts the
  // document in composition mode.
  int composition = 0;
  int selection = 0;
  CSprite* ownSprite = nullptr;
  bool refuseCopy = false;  // the memory refuses the sprite's copy
};

// A document the services do not count: not a picture document.
class OtherDocument : public COpenDocument {
 public:
  bool CanClose() override { return true; }
  void Close() override {}
};

// Answers from plain fields that a test sets beforehand, and keeps the last picture it was asked
// to open so that a test can see whether the call arrived.
class FakeDocumentHost : public CDocumentHost {
 public:
  CServiceDocument* ActiveDocument() override { return active; }
  const uint8_t* DisplayForeColor() override { return colors[0]; }
  const uint8_t* DisplayBackColor() override { return colors[1]; }
  int OpenPictureAsDocument(CPicture* picture) override {
    opened = picture;
    return 1;
  }
  CPicture* LoadFileAsPicture(const std::string&, bool, const ProgressOps*) override { return nullptr; }
  std::string OpenFilter() override { return "All Files (*.*)|*.*||"; }
  std::string AskPictureSavePath(CPicture*, CModuleCommand**) override { return savePath; }
  int SavePictureWithModule(CPicture*, const std::string&, CModuleCommand*) override { return saveResult; }

  CServiceDocument* active = nullptr;
  uint8_t colors[2][3] = {};
  CPicture* opened = nullptr;
  std::string savePath;
  int saveResult = 1;
};

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDocumentHost(&host_); }
  // The documents are members of the fixture, so they must leave the global list before they are
  // destroyed. All three are removed whatever the test did, which relies on the removal accepting
  // a document that is not in the list.
  void TearDown() override {
    SetDocumentHost(nullptr);
    for (COpenDocument* document : {static_cast<COpenDocument*>(&first_), static_cast<COpenDocument*>(&other_),
                                    static_cast<COpenDocument*>(&second_)})
      RemoveOpenDocument(document);
  }

  FakeDocumentHost host_;
  FakePictureDocument first_, second_;
  OtherDocument other_;
};

TEST_F(HostServicesTest, DocumentIdsAnswerZeroForIndicesPastTheCount) {
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentCount, 0), 0);
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 0), 0);
  AddOpenDocument(&first_);
  AddOpenDocument(&other_);
  AddOpenDocument(&second_);
  // Two, not three: other_ is open but is no CServiceDocument. It takes up no index either, so
  // second_ answers at 1 although it was added third.
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentCount, 0), 2);
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 0), reinterpret_cast<intptr_t>(&first_.picture));
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 1), reinterpret_cast<intptr_t>(&second_.picture));
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentComposition, 1),
            reinterpret_cast<intptr_t>(second_.ServiceComposition()));
  // With two documents counted, 2 and 3 lie just past the end and the all-ones value is what a -1
  // turns into. 1 << 32 would become 0, and so name the first document, if the index were ever cut
  // to 32 bits.
  for (const uintptr_t bad : {uintptr_t{2}, uintptr_t{3}, ~uintptr_t{0}, uintptr_t{1} << 32}) {
    EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, bad), 0) << bad;
    EXPECT_EQ(HostServiceProcedure(kServiceDocumentComposition, bad), 0) << bad;
  }
  RemoveOpenDocument(&first_);
  // The indices close up after a removal: what was document 1 is now document 0.
  EXPECT_EQ(HostServiceProcedure(kServiceDocumentPicture, 0), reinterpret_cast<intptr_t>(&second_.picture));
  // None of these ids has a case of its own, so they end in the default branch.
  for (const uint32_t unknown : {0u, 99u, 107u, 1004u, 1499u, 1501u, 2009u, 0xFFFFFFFFu})
    EXPECT_EQ(HostServiceProcedure(unknown, 0), 0) << unknown;
}

TEST_F(HostServicesTest, ActiveDocumentColoursAndTheTable) {
  EXPECT_EQ(HostServiceProcedure(kServiceActivePicture, 0), 0);
  EXPECT_EQ(HostServiceProcedure(kServiceActiveSprite, 0), 0);
  host_.active = &first_;
  EXPECT_EQ(HostServiceProcedure(kServiceActivePicture, 0), reinterpret_cast<intptr_t>(&first_.picture));
  EXPECT_EQ(HostServiceProcedure(kServiceActiveSelection, 0), reinterpret_cast<intptr_t>(&first_.selection));
  // The document is active but has no current sprite, so its null comes back as 0.
  EXPECT_EQ(HostServiceProcedure(kServiceActiveSprite, 0), 0);
  EXPECT_EQ(HostServiceProcedure(kServiceBackColor, 0), reinterpret_cast<intptr_t>(UiState().background.data()));
  EXPECT_EQ(HostServiceProcedure(kServiceDisplayForeColor, 0), reinterpret_cast<intptr_t>(host_.colors[0]));
  // Without a host the display colour falls back to the chosen one. The host is installed again
  // below because opening a picture as a document needs it.
  SetDocumentHost(nullptr);
  EXPECT_EQ(HostServiceProcedure(kServiceDisplayForeColor, 0), reinterpret_cast<intptr_t>(UiState().foreground.data()));
  SetDocumentHost(&host_);

  const auto* table = reinterpret_cast<const HostServiceTable*>(HostServiceProcedure(kServiceTable, 0));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size, sizeof(HostServiceTable));
  EXPECT_EQ(table->second, 12u);
  // The table and the single ids must hand out the same functions, since a module may take a
  // service by either way.
  EXPECT_EQ(reinterpret_cast<intptr_t>(table->resizePicture), HostServiceProcedure(kServiceResizePicture, 0));
  EXPECT_EQ(reinterpret_cast<intptr_t>(table->savePictureAs), HostServiceProcedure(kServiceSavePictureAs, 0));
  EXPECT_EQ(reinterpret_cast<intptr_t>(table->openPictureFile), HostServiceProcedure(kServiceOpenPictureFile, 0));

  CPicture picture;
  // Index 0 is a null picture here and is refused even though a host is installed.
  EXPECT_EQ(HostServiceProcedure(kServiceOpenAsDocument, 0), 0);
  EXPECT_EQ(HostServiceProcedure(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(&picture)), 1);
  EXPECT_EQ(host_.opened, &picture);
}

TEST_F(HostServicesTest, AWorkerThreadIsAnsweredWithoutDocumentsOrWindows) {
  TestApplication();
  host_.active = &first_;
  // With a path, a picture and a host in place the save would answer 1 on the right thread, so the
  // 0 below can only come from the thread check.
  host_.savePath = "/pictures/out.tst";
  CPicture picture;
  ASSERT_TRUE(picture.Create(2, 2));
  // Starts at -1 so that a 0 shows the service really answered.
  intptr_t answers[3] = {-1, -1, -1};
  std::thread worker([&] {
    answers[0] = HostServiceProcedure(kServiceActivePicture, 0);
    answers[1] = HostServiceProcedure(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(&picture));
    answers[2] = ServiceSavePictureAs(nullptr, nullptr, nullptr, &picture);
  });
  worker.join();
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], 0);
  EXPECT_EQ(answers[2], 0);
  EXPECT_EQ(host_.opened, nullptr) << "nothing was opened from the worker";
  // The same request from the user-interface thread gets the picture, so the zeros above were not
  // caused by the setup.
  EXPECT_EQ(HostServiceProcedure(kServiceActivePicture, 0), reinterpret_cast<intptr_t>(&first_.picture));
}

TEST_F(HostServicesTest, ResizeKeepsPathAndNameAndRefusesUnknownModes) {
  for (const int mode : {0, 1, 2}) {
    CPicture picture;
    ASSERT_TRUE(picture.Create(8, 6));
    picture.SetFilePath("/pictures/a.tst");
    picture.SetFormatName("Test Picture");
    EXPECT_EQ(ServiceResizePicture(&picture, 4, 3, mode, 1), 1) << mode;
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetFilePath(), "/pictures/a.tst");
    EXPECT_EQ(picture.GetFormatName(), "Test Picture");
    // The busy state that show == 1 switched on must be gone again once the service returns.
    EXPECT_EQ(platform::BusyLevel(), 0) << mode;
  }
  CPicture picture;
  ASSERT_TRUE(picture.Create(8, 6));
  // An unknown mode, a side of 0 and a side of 32001 are each refused, and the width still being 8
  // shows that none of them touched the picture.
  EXPECT_EQ(ServiceResizePicture(&picture, 4, 3, 3, 1), 0);
  EXPECT_EQ(ServiceResizePicture(&picture, 0, 3, 1, 0), 0);
  EXPECT_EQ(ServiceResizePicture(&picture, 32001, 3, 2, 0), 0);
  EXPECT_EQ(picture.GetWidth(), 8);

  CSprite sprite(0, 0);
  ASSERT_TRUE(sprite.Create(5, 5));
  // An unknown mode answers 1 but leaves the sprite at 5 x 5, which is why the width is checked
  // beside the answer.
  EXPECT_EQ(ServiceResizeSprite(&sprite, 9, 9, 3), 1);
  EXPECT_EQ(sprite.GetWidth(), 5);
  EXPECT_EQ(ServiceResizeSprite(&sprite, 9, 7, 2), 1);
  EXPECT_EQ(sprite.GetWidth(), 9);
  // The last pixel of the 9 x 7 sprite: the new alpha plane is opaque right to its corner.
  EXPECT_EQ(sprite.GetAlpha(8, 6), 255);
}

// The resize services with the system refusing the memory of the new picture at each of its allocations in
// turn: the picture or sprite keeps its pixels, and the host says once which picture it could not make.
TEST_F(HostServicesTest, AResizeTheSystemRefusesLeavesThePictureAndIsSaid) {
  dialogs_test::RecordingHooks ui;
  platform::InstallUiHooks(&ui);
  // The picture services report success in their answer. The sprite service answers 1 after a
  // refusal too, so for those rows the new width decides whether it resized.
  const struct {
    const char* service;
    std::function<bool(CSprite& sprite)> resize;  // whether it resized
  } services[] = {
      {"picture, scaled", [](CSprite& sprite) { return ServiceResizePicture(&sprite, 500, 400, 0, 0) == 1; }},
      {"picture, resampled", [](CSprite& sprite) { return ServiceResizePicture(&sprite, 500, 400, 1, 0) == 1; }},
      {"picture, blank", [](CSprite& sprite) { return ServiceResizePicture(&sprite, 500, 400, 2, 0) == 1; }},
      {"sprite, resampled",
       [](CSprite& sprite) { return ServiceResizeSprite(&sprite, 500, 400, 1) == 1 && sprite.GetWidth() == 500; }},
      {"sprite, blank",
       [](CSprite& sprite) { return ServiceResizeSprite(&sprite, 500, 400, 2) == 1 && sprite.GetWidth() == 500; }},
  };
  for (const auto& [service, resize] : services) {
    // Each round grants one more block than the last, so the refusal moves on to the next
    // allocation until the resize gets all it needs and the loop ends. The limit of 6 stops a
    // service that never succeeds from looping for ever.
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 6) << service;
      ui.messages.clear();
      CSprite sprite(0, 0);
      ASSERT_TRUE(testsupport::FillPattern(sprite, 400, 300, true));
      // A copy made before the failing scope, to compare the pixels with afterwards.
      CPicture before;
      ASSERT_TRUE(before.Copy(&sprite));
      bool resized = false;
      {
        // The scope covers only the call under test, so the checks that follow are free to
        // allocate.
        platform::ScopedFailingBlocks failing(64 << 10, allowed);
        resized = resize(sprite);
      }
      if (resized) {
        // A resize that succeeds must not show a message.
        EXPECT_TRUE(ui.messages.empty()) << service;
        break;
      }
      EXPECT_TRUE(testsupport::SamePixels(sprite, before)) << service << " with " << allowed << " blocks given";
      ASSERT_EQ(ui.messages.size(), 1u) << service << " with " << allowed << " blocks given";
      EXPECT_TRUE(dialogs_test::TellsARefusedPicture(ui.messages[0])) << service << ": " << ui.messages[0];
    }
  }
  // The hooks object is local to this test, so it is taken out before it is destroyed.
  platform::InstallUiHooks(nullptr);
}

TEST_F(HostServicesTest, SpriteUndoOnlyInCompositionModeOfTheActiveDocument) {
  CSprite sprite(0, 0);
  first_.ownSprite = &sprite;
  EXPECT_EQ(ServicePushSpriteUndo(&sprite), 0);  // no active document
  host_.active = &first_;
  EXPECT_EQ(ServicePushSpriteUndo(&sprite), 0);  // picture mode
  first_.composition = 1;
  EXPECT_EQ(ServicePushSpriteUndo(&sprite), 1);
  CSprite stranger(0, 0);
  // The stranger is not the document's own sprite: that is a plain 0 with no memory refused,
  // unlike the -1 below.
  EXPECT_EQ(ServicePushSpriteUndo(&stranger), 0);
  first_.refuseCopy = true;
  EXPECT_EQ(ServicePushSpriteUndo(&sprite), -1) << "a refused copy tells the module to leave the sprite";
}

TEST_F(HostServicesTest, SaveAsAnswersTheSavesOwnResult) {
  CPicture picture;
  ASSERT_TRUE(picture.Create(2, 2));
  char buffer[kOvxPathBufferSize] = "untouched";
  host_.savePath = "";
  EXPECT_EQ(ServiceSavePictureAs(nullptr, buffer, nullptr, &picture), 0);  // cancelled
  // Cancelling must leave the caller's buffer alone, which the text put there at the start makes
  // visible.
  EXPECT_STREQ(buffer, "untouched");
  host_.savePath = "/pictures/out.tst";
  // Saved, failed and cancelled all pass through unchanged, and the path is in the buffer in each
  // case because it is copied before the save runs.
  for (const int result : {1, 0, -1}) {
    host_.saveResult = result;
    EXPECT_EQ(ServiceSavePictureAs(nullptr, buffer, nullptr, &picture), result);
    EXPECT_STREQ(buffer, "/pictures/out.tst");
  }
  // Exactly as many characters as the buffer has bytes, so only the terminating zero lacks room.
  // This is the shortest path that is refused.
  host_.savePath = std::string(kOvxPathBufferSize, 'a');  // does not fit the buffer: refused
  EXPECT_EQ(ServiceSavePictureAs(nullptr, buffer, nullptr, &picture), 0);
  EXPECT_EQ(ServiceSavePictureAs(nullptr, buffer, nullptr, nullptr), 0);
}

// Runs outside the fixture, so no document host is installed and the load takes the way through
// the module loaders.
TEST(HostServices, LoadPictureGoesThroughTheLoadersWithoutDocumentCode) {
  testsupport::TempSettingsStore store;
  testsupport::TempFolder folder;
  AppliedOptions().KeepPluginsInMem = 0;
  ASSERT_EQ(AddModuleRecord(testsupport::AddonPath("test_module.ovp"), ""), 1);
  const std::string path = folder.File("a.tst");
  testsupport::WriteFileBytes(path, "TESTPIC 5 4 1 2 3");
  // Fetches the function by its id and calls it through the pointer, as a module does, rather than
  // by name.
  CPicture* picture = reinterpret_cast<ServiceLoadPictureProc>(HostServiceProcedure(kServiceLoadPicture, 0))(
      path.c_str(), 0, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 5);
  EXPECT_EQ(platform::BusyLevel(), 0);
  EXPECT_EQ(ServiceFreePicture(picture), 1);
  EXPECT_EQ(ServiceFreePicture(nullptr), 1);
  // Asked quietly, so the failed load gives null without a message about memory.
  EXPECT_EQ(ServiceLoadPicture(folder.File("missing.tst").c_str(), 1, nullptr), nullptr);
  FreeModuleList();
}

}  // namespace
