/*
 * Runs the application object on temporary folders and checks that the catalog stays one window: a
 * second folder replaces the first in it, and closing all documents removes document, frame and
 * subwindow.
 */
#include "app/documents/catalog_documents.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/shell/document_list.h"
#include "app/shell/main_frame.h"
#include "app/shell/orvexky_app.h"
#include "app/desktop/single_instance.h"
#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_frame.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

class CatalogDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    qputenv(kInstanceFolderVariable, QByteArray::fromStdString(runtime_.File("instance")));
    // Installing captures the freeModuleLists seam it finds, so the seams are emptied first;
    // otherwise each test would chain onto the handler of the one before.
    Seams() = {};
    InstallCatalogDocuments();
    app_ = std::make_unique<COrvexKyApp>(std::vector<std::string>{}, ORVEX_BINARY_DIR "/product/programs/orvexky");
  }
  void TearDown() override {
    // Browsing ends before the application object goes, and the seams are emptied last.
    StopBrowse();
    app_.reset();
    OpenDocuments().clear();
    Seams() = {};
    qunsetenv(kInstanceFolderVariable);
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder runtime_;
  testsupport::TempFolderVariable cacheHome_{"XDG_CACHE_HOME"};
  testsupport::TempFolder pictures_;
  std::unique_ptr<COrvexKyApp> app_;
};

}  // namespace

TEST_F(CatalogDocumentsTest, ASecondFolderReusesTheOpenCatalogAndCloseAllClosesIt) {
  ASSERT_EQ(app_->InitInstance(), 1);
  std::filesystem::create_directory(pictures_.Path() / "more");
  const std::string first = pictures_.Path().string() + "/";
  const std::string second = first + "more/";
  app_->ProcessCommandLine(first + "ORVEXKY.OVB");  // a missing catalog file does nothing
  EXPECT_EQ(CatalogDocument(), nullptr);
  // An empty file is enough: its presence opens the catalog on the folder that holds it.
  testsupport::WriteFileBytes(first + "ORVEXKY.OVB", "");
  app_->ProcessCommandLine(first + "ORVEXKY.OVB");
  ASSERT_NE(CatalogDocument(), nullptr);
  EXPECT_EQ(CatalogDocument()->Folder(), first);
  app_->OpenFolderInCatalog(second);
  EXPECT_EQ(CatalogDocument()->Folder(), second);
  QMdiArea* area = app_->Frame()->MdiArea();
  ASSERT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(area->activeSubWindow(), CatalogFrame());
  // Waits up to ten seconds for browsing to end, so that the closing below is tested with no
  // browse running.
  ASSERT_TRUE(QTest::qWaitFor([] { return !IsBrowsing(); }, 10000));

  EXPECT_TRUE(CloseAllDocuments());
  EXPECT_EQ(CatalogDocument(), nullptr);
  EXPECT_EQ(CatalogFrame(), nullptr);
  EXPECT_TRUE(area->subWindowList().empty());
}
