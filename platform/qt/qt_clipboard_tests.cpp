#include "platform/qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "picture/picture.h"

namespace {

class QtClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    // The tests need no display: without one named, use the offscreen platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
  void SetUp() override { QGuiApplication::clipboard()->clear(); }

  platform::QtClipboard clipboard_;
};

std::vector<uint8_t> DibOf(const CPicture& picture) {
  return std::vector<uint8_t>(picture.GetDib(), picture.GetDib() + picture.GetInfo().dibSize);
}

TEST_F(QtClipboardTest, DibTravelsAsABmpFileOtherProgramsRead) {
  CPicture picture;
  picture.Create(3, 2);
  const uint8_t red[3] = {0, 0, 255};
  picture.SetPixel(2, 0, red);
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Set(platform::kClipboardDib, DibOf(picture));
  clipboard_.Close();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat("image/bmp"));
  QImage image = QImage::fromData(data->data("image/bmp"), "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 0, 0));

  auto dib = clipboard_.Get(platform::kClipboardDib);
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(*dib, DibOf(picture));
}

TEST_F(QtClipboardTest, ImageFromAnotherProgramReadsAsADib) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  image.setPixel(0, 0, qRgb(200, 100, 50));
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_TRUE(clipboard_.Has(platform::kClipboardBitmap));
  auto dib = clipboard_.Get(platform::kClipboardDib);
  ASSERT_TRUE(dib.has_value());
  CPicture picture;
  ASSERT_EQ(picture.LoadDib(dib->data(), dib->size()), 1);
  uint8_t pixel[3];
  picture.GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[0], 50);
  EXPECT_EQ(pixel[2], 200);
  picture.GetPixel(3, 2, pixel);
  EXPECT_EQ(pixel[1], 20);
}

TEST_F(QtClipboardTest, NamedFormatsJoinWhatIsThere) {
  auto sprite = platform::RegisterClipboardFormat("PellaxSprite");
  EXPECT_EQ(platform::RegisterClipboardFormat("pellaxsprite"), sprite);
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Set(sprite, {1, 2, 3});
  clipboard_.Close();
  ASSERT_TRUE(clipboard_.Open());
  CPicture picture;
  picture.Create(1, 1);
  clipboard_.Set(platform::kClipboardDib, DibOf(picture));  // joins the sprite block
  clipboard_.Close();
  EXPECT_TRUE(clipboard_.Has(sprite));
  EXPECT_TRUE(clipboard_.Has(platform::kClipboardDib));
  EXPECT_EQ(clipboard_.Get(sprite), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(clipboard_.Has(platform::RegisterClipboardFormat("OrvexKyString")));
}

}  // namespace
