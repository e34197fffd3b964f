/*
 * Checks that two paths come back from the mime data both as file addresses, with the space in the
 * first one intact, and as newline-joined text.
 */
#include "vyx/file_drag.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include <memory>

#include "vyx/testdata/qt_application.h"

TEST(FileDragTest, FilesTravelAsAddressesAndText) {
  TestApplication();
  const std::unique_ptr<QMimeData> data(MakeFileListData({"/pictures/a b.jpg", "/pictures/c.png"}));
  ASSERT_EQ(data->urls().size(), 2);
  EXPECT_EQ(data->urls()[0].toLocalFile(), "/pictures/a b.jpg");
  EXPECT_EQ(data->urls()[1].toString(), "file:///pictures/c.png");
  EXPECT_EQ(data->text(), "/pictures/a b.jpg\n/pictures/c.png");
}
