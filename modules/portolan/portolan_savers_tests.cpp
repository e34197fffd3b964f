/*
 * Saves pictures through the loaded module and checks the files with outside tools, the program's
 * own readers and the raw header bytes. Apply calls run without a dialog on stored or default
 * options; save and options calls open a real modal dialog, which a callback queued beforehand
 * operates. The module reads its settings again on each call, so a value written to the test's own
 * store counts from the next save on.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "formats/format_table.h"
#include "formats/pcx_reader.h"
#include "formats/tga_reader.h"
#include "modules/portolan/portolan_dialogs.h"
#include "modules/portolan/portolan_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "vyx/check_box.h"
#include <QLineEdit>

namespace {

using namespace portolan_test;

// Ends with a backslash; a section name and another backslash are added to it.
const std::string kSettings = std::string(kProductKey) + "Plug-ins\\Brelix Portolan\\";

// Passes on the saver's own answer: 1, 0, or -1 for a dialog that was not confirmed. An empty path
// reaches the module as null.
int Save(int code, uint32_t param, const std::string& path, CPicture* picture) {
  Call call(code, param, path, picture);
  return call.Run(kCommandSaver);
}

// Runs `drive` on the dialog once it shows; it ends the dialog itself.
void WhenDialogShows(std::function<void(QWidget* dialog)> drive) {
  // Must be called before the save, which blocks in the dialog's own event loop; that loop is what
  // fires the timer. The callback has to close the dialog or the save never returns.
  QTimer::singleShot(0, [drive] {
    if (QWidget* dialog = QApplication::activeModalWidget()) drive(dialog);
  });
}

// A mouse click, as the user gives it: the Vyx radios and check boxes change on the mouse, not on click().
void Click(QWidget* dialog, int id) {
  QWidget* control = FindControl(dialog, id);
  // A failed assertion leaves only this helper, not the test that called it.
  ASSERT_NE(control, nullptr) << id;
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
}

// The module has its own build of the controls, so their types are told by the template, not by RTTI.
int CheckOf(QWidget* dialog, int id) { return static_cast<CVyxRadio*>(FindControl(dialog, id))->GetCheck(); }

QLineEdit* EditOf(QWidget* dialog, int id) { return qobject_cast<QLineEdit*>(FindControl(dialog, id)); }

// The fallback text tells a value that was never stored from one stored empty.
std::string Setting(const char* section, const char* value) {
  return ReadRegistryString(RegistryRoot::CurrentUser, kSettings + section + "\\", value, "<none>");
}

void ExpectImageMagickPixels(const std::string& path, const CPicture& picture, int tolerance = 0) {
  const testsupport::RgbImage image = testsupport::DecodeWithImageMagick(path);
  ASSERT_EQ(image.width, picture.GetWidth()) << path;
  ASSERT_EQ(image.height, picture.GetHeight()) << path;
  // Picture rows hold blue, green, red and the decoded image red, green, blue, so channel c is
  // found at 3 * x + 2 - c: red, c = 0, is byte 2. Only the largest difference is reported, which
  // gives one message instead of one for each pixel.
  int largest = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(picture.GetRow(y)[3 * x + 2 - c] - image.Pixel(x, y)[c]));
  EXPECT_LE(largest, tolerance) << path;
}

using PortolanSavers = PortolanFixture;

// Nothing is stored at the start, so the first round shows the defaults of each saver; the last
// step then stores 8-bit options and saves the BMP again.
TEST_F(PortolanSavers, StoredOptionsSaveEveryFormatAsOutsideToolsRead) {
  CPicture picture;
  // The odd width makes row padding matter: 23 pixels of 3 bytes are 69 bytes, which a BMP row
  // fills up to 72.
  testsupport::FillPattern(picture, 23, 17, false);
  const std::string bmp = folder_.File("a.bmp"), tga = folder_.File("a.tga"), pcx = folder_.File("a.pcx"),
                    jpg = folder_.File("a.jpg"), tif = folder_.File("a.tif");
  ASSERT_EQ(Save(kCallApply, kFormatBmp, bmp, &picture), 1);
  ExpectImageMagickPixels(bmp, picture);
  ASSERT_EQ(Save(kCallApply, kFormatJpg, jpg, &picture), 1);
  // JPEG loses detail, so channels may differ by up to 40; the formats checked without a tolerance
  // must match exactly.
  ExpectImageMagickPixels(jpg, picture, 40);
  ASSERT_EQ(Save(kCallApply, kFormatTif, tif, &picture), 1);
  // With -D tiffinfo also reads and unpacks the image data, so more than the tags is checked.
  EXPECT_EQ(testsupport::RunTool("tiffinfo -D " + testsupport::ShellQuote(tif) + " >/dev/null 2>&1"), 0);
  ExpectImageMagickPixels(tif, picture);

  // The 8-bit forms keep the palette's colours: the reduced copy reads back here.
  ASSERT_EQ(Save(kCallApply, kFormatTga, tga, &picture), 1);
  // Byte 16 of a TGA header is the number of bits per pixel.
  EXPECT_EQ(static_cast<uint8_t>(testsupport::ReadFileBytes(tga)[16]), 8);  // no Depth stored yet
  CPicture tgaBack, pcxBack;
  ASSERT_EQ(LoadTgaFile(tga.c_str(), &tgaBack, nullptr), 1);
  ASSERT_EQ(Save(kCallApply, kFormatPcx, pcx, &picture), 1);
  ASSERT_EQ(LoadPcxFile(pcx.c_str(), &pcxBack, nullptr), 1);
  // Reduction changes the colours, so the file cannot be compared with the original picture. The
  // PCX read back serves as the reference instead, and TGA and BMP must give the same reduced
  // pixels.
  ExpectImageMagickPixels(pcx, pcxBack);
  EXPECT_TRUE(testsupport::SamePixels(tgaBack, pcxBack));
  EXPECT_EQ(picture.GetBitCount(), 24);  // the host's picture is not reduced

  // Written straight to the store, with no dialog; the next apply picks both values up.
  WriteRegistryInt(RegistryRoot::CurrentUser, kSettings + "BMP\\", "BPP", 8);
  WriteRegistryInt(RegistryRoot::CurrentUser, kSettings + "BMP\\", "Compress", 1);
  ASSERT_EQ(Save(kCallApply, kFormatBmp, bmp, &picture), 1);
  ExpectImageMagickPixels(bmp, pcxBack);
}

TEST_F(PortolanSavers, CodesOutsideWritingAnswerAsEachSaverDoes) {
  struct Case {
    uint32_t param;
    int code, answer;
  } cases[] = {{kFormatPcx, kCallSaverQuery2, 0}, {kFormatPcx, kCallOptions, 0}, {kFormatTga, kCallSaverQuery2, 1},
               {kFormatTif, kCallSaverQuery1, 1}, {kFormatJpg, 99, 0}};
  // No picture and no path are given, so these answers must come without touching either.
  for (const Case& c : cases) EXPECT_EQ(Save(c.code, c.param, "", nullptr), c.answer) << c.param << " " << c.code;
  Call text(kCallFilterText, kFormatTga, "");
  EXPECT_EQ(text.Run(kCommandSaver), 1);
  EXPECT_STREQ(text.text, "TGA - Truevision Targa (*.tga)|*.tga|");
  CPicture picture;
  testsupport::FillPattern(picture, 4, 4, false);
  // The folder does not exist, so the writer cannot create its file and the saver answers 0.
  EXPECT_EQ(Save(kCallApply, kFormatPcx, folder_.File("none/x.pcx"), &picture), 0);
}

TEST_F(PortolanSavers, JpegQualityIsStoredAsTypedWrittenClampedAndShownAsEightyNextTime) {
  CPicture picture;
  testsupport::FillPattern(picture, 16, 16, false);
  // Confirms a value above the usual quality range of 100, to see what is stored and that the file
  // still decodes.
  WhenDialogShows([](QWidget* dialog) {
    EditOf(dialog, kJpegQuality)->setText("150");
    Click(dialog, kJpegOk);
  });
  ASSERT_EQ(Save(kCallSave, kFormatJpg, folder_.File("q.jpg"), &picture), 1);
  EXPECT_EQ(Setting("JPEG", "Quality"), "150");
  ExpectImageMagickPixels(folder_.File("q.jpg"), picture, 40);
  // Filled by reference from the callback, which has run by the time Save returns.
  QString shown;
  WhenDialogShows([&shown](QWidget* dialog) {
    shown = EditOf(dialog, kJpegQuality)->text();
    Click(dialog, kJpegCancel);
  });
  // Cancelling answers -1 and leaves no file behind, which the empty read at the end confirms.
  EXPECT_EQ(Save(kCallSave, kFormatJpg, folder_.File("r.jpg"), &picture), -1);
  EXPECT_EQ(shown, "80");
  EXPECT_FALSE(testsupport::ReadFileBytes(folder_.File("r.jpg")).size());
}

TEST_F(PortolanSavers, BmpDialogKeepsRleForEightBitsAndTgaDialogStoresItsChoices) {
  CPicture picture;
  testsupport::FillPattern(picture, 8, 8, false);
  // Starts at -1, so a callback that never ran cannot pass for a disabled check box.
  int enabledAt24 = -1;
  WhenDialogShows([&enabledAt24](QWidget* dialog) {
    enabledAt24 = FindControl(dialog, kBmpCompress)->isEnabled();
    // The order counts: the check box is disabled at 24 bits and would ignore the click until 8
    // bits is chosen.
    Click(dialog, kBmp8);
    Click(dialog, kBmpCompress);
    Click(dialog, kBmpOk);
  });
  // Options stores the choices and answers 1 without writing, so an empty path will do.
  EXPECT_EQ(Save(kCallOptions, kFormatBmp, "", &picture), 1);
  EXPECT_EQ(enabledAt24, 0);
  EXPECT_EQ(Setting("BMP", "BPP"), "8");
  EXPECT_EQ(Setting("BMP", "Compress"), "1");

  WhenDialogShows([](QWidget* dialog) {
    // Shows 24 bits although no depth is stored and the saver's own default is 8.
    EXPECT_EQ(CheckOf(dialog, kTga24), 1);
    Click(dialog, kTga32);
    Click(dialog, kTgaBottomTop);
    Click(dialog, kTgaOk);
  });
  const std::string tga = folder_.File("d.tga");
  ASSERT_EQ(Save(kCallSave, kFormatTga, tga, &picture), 1);
  const std::string bytes = testsupport::ReadFileBytes(tga);
  EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 32);
  // Byte 17 is the image descriptor: 0x20, the bit for rows stored from the top, plus 15 in the
  // low four bits.
  EXPECT_EQ(static_cast<uint8_t>(bytes[17]), 0x2F);
  ExpectImageMagickPixels(tga, picture);
}

TEST_F(PortolanSavers, TiffDialogPreselectsAlphaAndStoresItsValuesOnlyOnOk) {
  CPicture picture;
  // The last argument gives the pattern an alpha plane, which makes the dialog open on 32 bits.
  testsupport::FillPattern(picture, 12, 10, true);
  WhenDialogShows([](QWidget* dialog) {
    EXPECT_EQ(CheckOf(dialog, kTiff32), 1);
    Click(dialog, kTiffMotorola);
    EditOf(dialog, kTiffStrips)->setText("0");
    Click(dialog, kTiffOk);
  });
  const std::string tif = folder_.File("t.tif");
  ASSERT_EQ(Save(kCallSave, kFormatTif, tif, &picture), 1);
  EXPECT_EQ(Setting("TIFF", "bIntel"), "0");
  EXPECT_EQ(Setting("TIFF", "ColorMode"), "5");
  EXPECT_EQ(Setting("TIFF", "nStrip"), "0");  // the writer makes it one strip
  // A TIFF starts with MM when its numbers are stored high byte first, which matches bIntel being
  // 0.
  EXPECT_EQ(testsupport::ReadFileBytes(tif).substr(0, 2), "MM");
  ExpectImageMagickPixels(tif, picture);

  // Closing the dialog counts as not confirming it, so the saver returns before it stores
  // anything.
  WhenDialogShows([](QWidget* dialog) { Click(dialog, kPortolanClose); });
  EXPECT_EQ(Save(kCallOptions, kFormatTif, "", &picture), -1);
}

}  // namespace
