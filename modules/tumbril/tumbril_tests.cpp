// The convolution module: the engine against hand-worked values and ImageMagick, the matrix files with
// hostile ones, the stored last matrix, and the matrix editor driven by control id.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/tumbril/last_matrix.h"
#include "modules/tumbril/matrix_convolution.h"
#include "modules/tumbril/matrix_files.h"
#include "modules/tumbril/tumbril_dlg.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/dialog_template.h"
#include "vyx/dir_tree.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

namespace {

// A picture of one grey level per pixel, given row by row.
void FillGrey(CPicture& picture, int width, int height, std::initializer_list<int> levels) {
  // The list needs at least width * height levels, because the loop advances the iterator without
  // comparing it with the end.
  picture.Create(width, height);
  auto level = levels.begin();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, ++level) std::memset(picture.GetRow(y) + 3 * x, *level, 3);
}

// Builds a 3 x 3 matrix from at most nine weights, row by row. A divide of 0 leaves the divisor to
// the weights themselves: nine ones divide by 9 in the middle of a picture and by 4 at its corner.
ConvolutionMatrix Matrix3(std::initializer_list<int> weights, int divide = 0) {
  ConvolutionMatrix matrix = NewMatrix(3, 3);
  std::copy(weights.begin(), weights.end(), matrix.weights.begin());
  matrix.divide = divide;
  return matrix;
}

std::array<int, 3> Bgr(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

TEST(MatrixConvolution, HandWorkedPixels) {
  // 3 x 3 picture: 10 20 30 / 40 50 60 / 70 80 90.
  struct Case {
    const char* what;
    ConvolutionMatrix matrix;
    int x, y;
    int expected;
  };
  // The offset alone passes 255, so the top left pixel gives 10 + 300 = 310, clamped to 255, and
  // the mix makes ((255 - 10) * 255 + 10 * 256) >> 8 = 254.
  ConvolutionMatrix offset = Matrix3({0, 0, 0, 0, 1, 0, 0, 0, 0});
  offset.offset = 300;
  // The explicit divide of 1 keeps the weight's sign: the centre gives -50, plus 100 is 50, which
  // equals the source and so passes the mix unchanged.
  ConvolutionMatrix negative = Matrix3({0, 0, 0, 0, -1, 0, 0, 0, 0}, 1);
  negative.offset = 100;
  // The divide case works out as 50 / 3 = 16, then ((16 - 50) * 255 + 50 * 256) >> 8 = 16;
  // rounding the quotient would give 17.
  const Case cases[] = {
      // A box blur at a corner divides by the four weights on the picture: (10+20+40+50)/4 = 30, which
      // the full mix takes to ((30 - 10) * 255 + 10 * 256) >> 8 = 29.
      {"box corner", Matrix3({1, 1, 1, 1, 1, 1, 1, 1, 1}), 0, 0, 29},
      {"box centre", Matrix3({1, 1, 1, 1, 1, 1, 1, 1, 1}), 1, 1, 50},
      // Weights summing to 0 in the middle: the raw sum, clamped: 8*50 - (450-50) = 0.
      {"laplacian centre", Matrix3({-1, -1, -1, -1, 8, -1, -1, -1, -1}), 1, 1, 0},
      // At a corner the weights on the picture sum to 8-3 = 5: (720 - 50 - 60 - 80) / 5 = 106, mixed with 90.
      {"laplacian corner", Matrix3({-1, -1, -1, -1, 8, -1, -1, -1, -1}), 2, 2, 105},
      {"divide truncates", Matrix3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 3), 1, 1, 16},
      {"offset clamps high, then the mix", offset, 0, 0, 254},
      {"negative sum then offset", negative, 1, 1, 50},
  };
  for (const Case& c : cases) {
    CPicture picture;
    FillGrey(picture, 3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    ASSERT_EQ(ApplyMatrixToPicture(c.matrix, &picture, nullptr, nullptr), 1);
    EXPECT_EQ(Bgr(picture, c.x, c.y)[1], c.expected) << c.what;
  }
}

// The mix weighs by up to 255 but shifts by 8, which divides by 256: white over black gives (255 *
// 255) >> 8 = 254, not 255.
TEST(MatrixConvolution, MixIsNotExactAtItsTopAndZeroKeepsThePicture) {
  ConvolutionMatrix white = Matrix3({0, 0, 0, 0, 1, 0, 0, 0, 0});
  white.offset = 255;
  CPicture picture;
  FillGrey(picture, 1, 1, {0});
  ApplyMatrixToPicture(white, &picture, nullptr, nullptr);
  EXPECT_EQ(Bgr(picture, 0, 0)[0], 254);
  // With mix 0 the sum reduces to (77 * 256) >> 8 = 77, so the source survives exactly, whatever
  // the matrix gave.
  white.mix = 0;
  CPicture kept;
  FillGrey(kept, 1, 1, {77});
  ApplyMatrixToPicture(white, &kept, nullptr, nullptr);
  EXPECT_EQ(Bgr(kept, 0, 0)[0], 77);
  white.mix = 128;  // ((255 - 77) * 128 + 77 * 256) >> 8 = 166
  ApplyMatrixToPicture(white, &kept, nullptr, nullptr);
  EXPECT_EQ(Bgr(kept, 0, 0)[0], 166);
}

// The grey of (30 + 60 + 120) / 3 = 70 goes only to red, since green and blue are switched off and
// keep 60 and 30. Mixed with the old red it stays ((70 - 120) * 255 + 120 * 256) >> 8 = 70.
TEST(MatrixConvolution, GreyWithOnlyRedWritesTheGreyIntoRed) {
  CPicture picture;
  picture.Create(1, 1);
  const uint8_t bgr[3] = {30, 60, 120};
  picture.SetPixel(0, 0, bgr);
  ConvolutionMatrix matrix = Matrix3({0, 0, 0, 0, 1, 0, 0, 0, 0});
  matrix.gray = 1;
  matrix.green = matrix.blue = 0;
  ApplyMatrixToPicture(matrix, &picture, nullptr, nullptr);
  EXPECT_EQ(Bgr(picture, 0, 0), (std::array<int, 3>{30, 60, 70}));
}

// Pixels at the selection's edge have neighbours outside it. They match a run over the whole
// picture only if both runs sum unchanged source pixels; sums over already blurred neighbours
// would differ between the two.
TEST(MatrixConvolution, OnlySelectedPixelsChangeAndSumsReadTheUnchangedSource) {
  CPicture picture;
  testsupport::FillPattern(picture, 12, 9, false);
  CPicture original;
  original.Copy(&picture);
  CSelection selection;
  selection.Create(&picture);
  selection.AddRectangle(3, 2, 7, 5);
  ASSERT_EQ(ApplyMatrixToPicture(PresetMatrix(11), &picture, &selection, nullptr), 1);
  CPicture whole;
  whole.Copy(&original);
  ApplyMatrixToPicture(PresetMatrix(11), &whole, nullptr, nullptr);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      const CPicture& expected = selection.IsUnselected(x, y) ? original : whole;
      EXPECT_EQ(Bgr(picture, x, y), Bgr(expected, x, y)) << x << "," << y;
    }
}

// The weighted sum is 25 * 2147483647 * 255, about 1.4e13, and the divisor about 5.4e10, so both
// need more than 32 bits.
TEST(MatrixConvolution, HugeWeightsDoNotOverflow) {
  ConvolutionMatrix matrix = NewMatrix(5, 5);
  std::fill(matrix.weights.begin(), matrix.weights.end(), INT32_MAX);
  CPicture picture;
  FillGrey(picture, 5, 5, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255});
  ApplyMatrixToPicture(matrix, &picture, nullptr, nullptr);
  EXPECT_EQ(Bgr(picture, 2, 2)[0], 255);  // the mean is 255
}

// Writes the picture as a binary PPM for ImageMagick.
void WritePpm(const std::string& path, const CPicture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.GetWidth() << " " << picture.GetHeight() << "\n255\n";
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const uint8_t* p = picture.GetRow(y) + 3 * x;
      out.put(static_cast<char>(p[2])).put(static_cast<char>(p[1])).put(static_cast<char>(p[0]));
    }
}

// ImageMagick's kernel text for a preset: the weights already divided, turned by 180 degrees because
// Convolve turns its kernel (ours is applied as it reads).
std::string ImageMagickKernel(const ConvolutionMatrix& matrix) {
  int64_t sum = 0;
  for (int32_t weight : matrix.weights) sum += weight;
  // An explicit divide wins, then the sum of the weights, and a sum of 0 divides by 1. Nine ones
  // with divide 0 become nine entries of 0.1111111111.
  const double divisor = matrix.divide != 0 ? matrix.divide : (sum != 0 ? static_cast<double>(sum) : 1.0);
  std::string text = std::to_string(matrix.columns) + "x" + std::to_string(matrix.lines) + ":";
  // Reading the weights from last to first is the half turn. The test i-- > 0 compares before it
  // decrements, so inside the body the unsigned index runs from size - 1 down to 0 without
  // wrapping.
  for (size_t i = matrix.weights.size(); i-- > 0;) {
    char number[40];
    std::snprintf(number, sizeof(number), "%.10g", matrix.weights[i] / divisor);
    text += number;
    if (i != 0) text += ",";
  }
  return text;
}

// Only the interior is compared, because at the border the engine leaves out neighbours beyond the
// picture and, with no divide set, divides by the weights that remain.
TEST(MatrixPresets, EveryPresetMatchesImageMagickInTheInterior) {
  testsupport::TempFolder folder;
  CPicture source;
  source.Create(24, 17);
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 72; ++x) source.GetRow(y)[x] = static_cast<uint8_t>(random());
  const std::string in = folder.File("in.ppm");
  WritePpm(in, source);
  for (int p = 0; p < kPresetCount; ++p) {
    const ConvolutionMatrix matrix = PresetMatrix(p);
    EXPECT_STREQ(PresetName(p), matrix.name.c_str());
    EXPECT_EQ(matrix.mix, 255);
    CPicture ours;
    ours.Copy(&source);
    ASSERT_EQ(ApplyMatrixToPicture(matrix, &ours, nullptr, nullptr), 1);
    const std::string out = folder.File("out" + std::to_string(p) + ".ppm");
    ASSERT_EQ(testsupport::RunTool("convert " + testsupport::ShellQuote(in) + " -morphology Convolve '" +
                                   ImageMagickKernel(matrix) + "' -depth 8 " + testsupport::ShellQuote(out)),
              0);
    const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(out);
    ASSERT_EQ(theirs.width, 24);
    // Integer division gives the kernel's reach: 1 for three columns, 2 for five. The same margin
    // serves the rows, which suits square presets.
    const int margin = matrix.columns / 2;
    // In the loops below c counts red, green, blue as in the decoded image; 3 * x + 2 - c turns
    // that into the picture's blue-first bytes, so c = 0 reads byte 2.
    int worst = 0;
    for (int y = margin; y < 17 - margin; ++y)
      for (int x = margin; x < 24 - margin; ++x)
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst, std::abs(ours.GetRow(y)[3 * x + 2 - c] - theirs.Pixel(x, y)[c]));
    EXPECT_LE(worst, 1) << PresetName(p);
  }
}

// Presets are chosen by index in these tests and in the editor's tree, so their order matters.
// Index 35, one past the last, gives an empty name.
TEST(MatrixPresets, ThirtyFivePresetsInTableOrder) {
  EXPECT_STREQ(PresetName(0), "BasRelief");
  EXPECT_STREQ(PresetName(11), "Blur 3x3");
  EXPECT_STREQ(PresetName(34), "Blur 5x5");
  EXPECT_STREQ(PresetName(35), "");
  EXPECT_EQ(PresetMatrix(3).divide, 16);
  EXPECT_EQ(PresetMatrix(32).Weight(2, 3), -3);  // Deep Press, middle row
  EXPECT_EQ(PresetMatrix(30).columns, 5);
}

// ---- Matrix files ----

std::string Bytes(std::initializer_list<int> values) {
  // Built byte by byte because a string made from a plain literal would stop at the first zero.
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the caller opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(MatrixFiles, QmxRoundTripKeepsEverythingAndTheLayout) {
  testsupport::TempFolder folder;
  ConvolutionMatrix matrix = NewMatrix(5, 3);
  for (size_t i = 0; i < matrix.weights.size(); ++i) matrix.weights[i] = static_cast<int32_t>(i) * 1000 - 7000;
  matrix.name = std::string(1000, 'n');  // a long name is kept whole
  matrix.divide = -3;
  matrix.offset = 200;
  matrix.mix = 17;
  matrix.green = 0;
  matrix.gray = 1;
  const std::string path = folder.File("m.qmx");
  ASSERT_EQ(WriteQmxFile(path, matrix), 1);
  const std::string bytes = QmxBytes(matrix);
  EXPECT_EQ(bytes.substr(0, 14), std::string("matrix\xA7tumbril"));
  // 28 bytes of header, a 4-byte name count, 1002 bytes for the 1000-character name, 21 bytes of
  // fields and 15 weights of 4 bytes make 1115.
  EXPECT_EQ(bytes.size(), 28u + 4 + 1002 + 21 + 4 * 15);
  EXPECT_EQ(bytes[14], 1);
  EXPECT_EQ(bytes[20], 1);
  const std::optional<ConvolutionMatrix> read = ReadQmxFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, matrix.name);
  EXPECT_EQ(read->columns, 5);
  EXPECT_EQ(read->lines, 3);
  EXPECT_EQ(read->weights, matrix.weights);
  EXPECT_EQ(read->divide, -3);
  EXPECT_EQ(read->offset, 200);
  EXPECT_EQ(read->mix, 17);
  EXPECT_EQ(read->green, 0);
  EXPECT_EQ(read->gray, 1);
}

TEST(MatrixFiles, HostileQmxFilesAreRefusedWithoutReadingPastTheirEnd) {
  const std::string good = QmxBytes(PresetMatrix(0));
  auto patched = [&](size_t at, std::initializer_list<int> values) {
    std::string bytes = good;
    for (int v : values) bytes[at++] = static_cast<char>(v);
    return bytes;
  };
  // The column count starts after the header, the name count and the name, and the line count four
  // bytes later. Taking one byte as the name count works for a name this short.
  const size_t fields = 28 + 4 + good[28];  // the name count's low byte holds it here
  // Numbers are stored low byte first. 0x7FFFFFFF extra bytes and a name count of 0xFFFFFFF0 lie
  // far past the end and could wrap a 32-bit position; 0x40000000 columns times 4 bytes is 2^32,
  // which is 0 in 32 bits. Six lines are one more than the five allowed.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 20)},
      {"wrong magic", patched(0, {'M'})},
      {"version 2", patched(14, {2})},
      {"extra bytes past the end", patched(24, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"name count past the end", patched(28, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"no fields", good.substr(0, fields)},
      {"zero columns", patched(fields, {0, 0, 0, 0})},
      {"six lines", patched(fields + 4, {6, 0, 0, 0})},
      {"negative lines", patched(fields + 4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"huge columns", patched(fields, {0, 0, 0, 0x40})},
      {"weights cut", good.substr(0, good.size() - 1)},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseQmx(c.bytes)) << c.what;
  EXPECT_TRUE(ParseQmx(good));
  // Extra bytes announced and present are skipped.
  std::string extra = patched(24, {3, 0, 0, 0});
  // The count at byte 24 says 3, and the three bytes go in at 28, right before the name count,
  // which moves up to 31.
  extra.insert(28, "abc");
  ASSERT_TRUE(ParseQmx(extra));
  EXPECT_EQ(ParseQmx(extra)->name, "BasRelief");

  testsupport::TempFolder folder;
  const std::string large = folder.File("large.qmx");
  WriteFile(large, good + std::string(kMaxMatrixFileSize, '\0'));
  EXPECT_FALSE(ReadQmxFile(large));
  EXPECT_FALSE(ReadQmxFile(folder.File("missing.qmx")));
  EXPECT_FALSE(ReadQmxFile(folder.Path().string()));  // a folder
}

// The .acf form is bare 16-bit numbers, so the length tells the size: 9 or 25 weights plus scale
// and offset make 22 or 54 bytes.
TEST(MatrixFiles, AcfSizesLayoutsAndRoundTrips) {
  testsupport::TempFolder folder;
  // 3 x 3 form: weights 1..9, scale 5, offset -2, big-endian.
  const std::string small = folder.File("small.acf");
  WriteFile(small, Bytes({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 5, 0xFF, 0xFE}));
  std::optional<ConvolutionMatrix> read = ReadAcfFile(small);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->columns, 3);
  EXPECT_EQ(read->Weight(2, 2), 9);
  EXPECT_EQ(read->divide, 5);
  EXPECT_EQ(read->offset, -2);
  EXPECT_EQ(read->name, "small");
  EXPECT_EQ(read->mix, 255);

  // A 3 x 3 matrix is written as 5 x 5 with a zero ring, divide 0 as the sum of the weights.
  const std::string path = folder.File("blur.qmx");  // the extension does not choose the format
  ASSERT_EQ(WriteAcfFile(path, PresetMatrix(11)), 1);
  const std::string bytes = testsupport::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 54u);
  // Byte 50 follows 25 weights of 2 bytes. The divisor is 9, the sum of nine ones, and the offset
  // is 0.
  EXPECT_EQ(bytes.substr(50, 4), Bytes({0, 9, 0, 0}));
  read = ReadAcfFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->columns, 5);
  EXPECT_EQ(read->Weight(0, 0), 0);
  EXPECT_EQ(read->Weight(1, 1), 1);
  EXPECT_EQ(read->Weight(4, 4), 0);
  EXPECT_EQ(read->name, "blur");
  // Weights summing to 0 divide by 1.
  EXPECT_EQ(AcfBytes(PresetMatrix(14)).substr(50, 2), Bytes({0, 1}));

  for (size_t size : {0u, 21u, 53u, 55u}) {
    const std::string odd = folder.File("odd.acf");
    WriteFile(odd, std::string(size, '\1'));
    EXPECT_FALSE(ReadAcfFile(odd)) << size;
  }
}

// Each separator cuts, and neighbouring ones are not merged, so the two commas in the second list
// leave an empty entry between them.
TEST(MatrixFiles, PatternListsCutAtBlanksCommasAndSemicolons) {
  EXPECT_EQ(SplitPatternList("*.qmx;*.acf"), (std::vector<std::string>{"*.qmx", "*.acf"}));
  EXPECT_EQ(SplitPatternList("a,,b c"), (std::vector<std::string>{"a", "", "b", "c"}));
}

// ---- Settings and editor ----

class TumbrilSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetModuleName("Brelix Tumbril");
  }
  // Made before SetUp runs and destroyed after TearDown, so it is there for everything a test
  // stores, including what a closing dialog writes.
  testsupport::TempSettingsStore store_;
};

TEST_F(TumbrilSettings, FirstUseIsABoxBlurAndStoredSizesAreHeldToFive) {
  const ConvolutionMatrix first = ReadLastMatrix();
  EXPECT_EQ(first.name, "Blur");
  EXPECT_EQ(first.columns, 3);
  EXPECT_EQ(first.weights, std::vector<int32_t>(9, 1));
  EXPECT_EQ(first.divide, 0);
  EXPECT_EQ(first.mix, 255);
  WriteLastMatrix(PresetMatrix(33));
  EXPECT_EQ(ReadLastMatrix().weights, PresetMatrix(33).weights);
  // The sizes are set behind WriteLastMatrix's back to values no matrix can have: 1000000 lines
  // come back as 5 and -4 columns as 1, which leaves 5 * 1 weights.
  WriteModuleSettingInt("LastMatrix", "nLine", 1000000);
  WriteModuleSettingInt("LastMatrix", "nColumn", -4);
  const ConvolutionMatrix clamped = ReadLastMatrix();
  EXPECT_EQ(clamped.lines, 5);
  EXPECT_EQ(clamped.columns, 1);
  EXPECT_EQ(clamped.weights.size(), 5u);
}

// Opens the editor on a small patterned picture for each test. The dialog is given a pointer to
// target_, so target_ is declared first and TearDown destroys the dialog while the picture still
// exists.
class TumbrilEditor : public TumbrilSettings {
 protected:
  void SetUp() override {
    TumbrilSettings::SetUp();
    testsupport::FillPattern(target_, 30, 20, true);
    target_.SetFilePath("/pictures/photo.bmp");
    dialog_ = std::make_unique<CTumbrilDlg>(&target_, nullptr);
    dialog_->show();
  }
  void TearDown() override { dialog_.reset(); }
  // Rows and columns count 0..4 across the whole 5 x 5 grid, so a 3 x 3 matrix sits in rows and
  // columns 1..3. The cast is unchecked and needs the id to belong to an edit.
  CVyxEdit* Cell(int row, int column) { return static_cast<CVyxEdit*>(dialog_->GetDlgItem(TumbrilCellId(row, column))); }
  void Click(int id) { QTest::mouseClick(dialog_->GetDlgItem(id), Qt::LeftButton); }

  CPicture target_;
  std::unique_ptr<CTumbrilDlg> dialog_;
};

TEST_F(TumbrilEditor, OpensOnTheLastMatrixCentredWithTheFileNameInTheTitle) {
  EXPECT_EQ(dialog_->windowTitle(), "Tumbril [photo.bmp]");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Cell(0, i)->text(), "0");
    EXPECT_EQ(Cell(i, 4)->text(), "0");
  }
  EXPECT_EQ(Cell(2, 2)->text(), "1");
  EXPECT_EQ(Cell(1, 1)->text(), "1");
  EXPECT_EQ(dialog_->ReadGrid().columns, 3);
  EXPECT_EQ(static_cast<QSlider*>(dialog_->GetDlgItem(kTumbrilMixSlider))->value(), 255) << "the slider shows the mix";
  static_cast<QSlider*>(dialog_->GetDlgItem(kTumbrilOffsetSlider))->setValue(-40);
  EXPECT_EQ(static_cast<CVyxEdit*>(dialog_->GetDlgItem(kTumbrilOffset))->text(), "-40");
}

TEST_F(TumbrilEditor, ALongFileNameLeavesTheWindowOnTheScreenAtItsOrdinaryHeight) {
  const int ordinary = dialog_->frameGeometry().height();
  CPicture named;
  testsupport::FillPattern(named, 30, 20, true);
  named.SetFilePath(("/pictures/" + std::string(155, 'n') + ".bmp").c_str());
  CTumbrilDlg window(&named, nullptr);
  window.show();
  // 155 letters and the extension make 159 characters; the module's name, a blank and the two
  // brackets add 10.
  EXPECT_EQ(window.windowTitle().size(), 159 + 10);
  EXPECT_EQ(window.frameGeometry().height(), ordinary);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));
}

TEST_F(TumbrilEditor, NumberEditsHoldTypedAndPastedNumbersToTheirRanges) {
  vyx_test::ExpectNumbersHeld(*dialog_, "Tumbril");
}

TEST_F(TumbrilEditor, AFullGridReadsAs5x5AndAClearedRingAs3x3) {
  dialog_->ShowMatrix(PresetMatrix(31));  // Cross Hatch: ones on the ring
  ConvolutionMatrix read = dialog_->ReadGrid();
  EXPECT_EQ(read.columns, 5);
  EXPECT_EQ(read.weights, PresetMatrix(31).weights);
  // Rows 0 and 4 are cleared here and columns 0 and 4 in the next loop; a weight left on the ring
  // would keep the matrix at 5 x 5.
  for (int row : {0, 4})
    for (int column = 0; column < 5; ++column) Cell(row, column)->SetInt(0);
  for (int row = 0; row < 5; ++row) Cell(row, 0)->SetInt(0), Cell(row, 4)->SetInt(0);
  Cell(2, 2)->setText("x");  // not a number reads as 0
  read = dialog_->ReadGrid();
  EXPECT_EQ(read.columns, 3);
  EXPECT_EQ(read.weights, std::vector<int32_t>(9, 0));
}

TEST_F(TumbrilEditor, PreviewRunsOnlyWhenEnabledAndShowsTheConvolution) {
  Cell(2, 2)->SetInt(5);
  EXPECT_EQ(dialog_->Worker(), nullptr) << "editing without Enable Preview starts nothing";
  dialog_->ShowMatrix(PresetMatrix(21));
  Click(kTumbrilEnablePreview);
  ASSERT_NE(dialog_->Worker(), nullptr);
  CPicture expected;
  expected.Copy(&target_);
  ApplyMatrixToPicture(PresetMatrix(21), &expected, nullptr, nullptr);
  // The worker reaches single pixels within the time allowed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool same = false;
  while (!same && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The preview is compared while the worker is suspended, so no row changes halfway, and the
    // worker is resumed on every pass, the last one too.
    dialog_->Worker()->Suspend();
    same = true;
    for (int y = 0; y < 20 && same; ++y)
      same = std::equal(expected.GetRow(y), expected.GetRow(y) + 90, dialog_->PreviewPicture().GetRow(y));
    dialog_->Worker()->ResumeWorker();
  }
  EXPECT_TRUE(same);
  Cell(2, 2)->SetInt(9);  // a change restarts the running worker safely
  EXPECT_NE(dialog_->Worker(), nullptr);
  Click(kTumbrilCancel);  // every way out ends the worker and keeps the box's state
  EXPECT_EQ(dialog_->Worker(), nullptr);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "bEnablePreview", 0), 1);
}

TEST_F(TumbrilEditor, ApplyStoresTheMatrixAndCancelStoresNothing) {
  dialog_->ShowMatrix(PresetMatrix(0));
  static_cast<CVyxEdit*>(dialog_->GetDlgItem(kTumbrilMix))->SetInt(100);
  Click(kTumbrilApply);
  EXPECT_EQ(dialog_->result(), 1);
  ConvolutionMatrix stored = ReadLastMatrix();
  EXPECT_EQ(stored.name, "BasRelief");
  EXPECT_EQ(stored.weights, PresetMatrix(0).weights);
  EXPECT_EQ(stored.mix, 100);

  CTumbrilDlg again(&target_, nullptr);
  again.show();
  again.ShowMatrix(PresetMatrix(14));
  QTest::mouseClick(again.GetDlgItem(kTumbrilCancel), Qt::LeftButton);
  EXPECT_EQ(again.result(), 2);
  EXPECT_EQ(ReadLastMatrix().name, "BasRelief");
}

TEST_F(TumbrilEditor, LoadsAndSavesMatrixFiles) {
  testsupport::TempFolder folder;
  const std::string acf = folder.File("small.acf");
  // Reads as 0 -1 0 / -1 4 -1 / 0 -1 0 with scale and offset 0, since 0xFFFF is -1 in signed 16
  // bits.
  WriteFile(acf, Bytes({0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 4, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(dialog_->LoadMatrixFile(acf));
  EXPECT_EQ(Cell(2, 2)->text(), "4");
  EXPECT_EQ(Cell(1, 2)->text(), "-1");
  EXPECT_EQ(Cell(0, 0)->text(), "0");
  EXPECT_EQ(static_cast<CVyxEdit*>(dialog_->GetDlgItem(kTumbrilName))->text(), "small");

  const std::string saved = folder.File("saved.qmx");
  // The second argument is the chosen file type and decides the format: 1 writes .acf, 54 bytes
  // long, and 0 writes .qmx.
  ASSERT_TRUE(dialog_->SaveMatrixFile(saved, 1));
  EXPECT_EQ(testsupport::ReadFileBytes(saved).size(), 54u) << "the .acf entry writes .acf whatever the name";
  ASSERT_TRUE(dialog_->SaveMatrixFile(saved, 0));
  ASSERT_TRUE(ReadQmxFile(saved));

  const std::string damaged = folder.File("damaged.qmx");
  WriteFile(damaged, QmxBytes(PresetMatrix(33)).substr(0, 60));
  EXPECT_FALSE(dialog_->LoadMatrixFile(damaged));
  EXPECT_EQ(Cell(2, 2)->text(), "4") << "a refused file changes nothing";
}

TEST_F(TumbrilEditor, TheExplorerShowsPresetsAndMatrixFilesAndLoadsTheChosenOne) {
  auto* tree = static_cast<CVyxDirTree*>(dialog_->GetDlgItem(kTumbrilTree));
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* presets = tree->topLevelItem(1);
  EXPECT_EQ(presets->text(0), "Predefined");
  ASSERT_EQ(presets->childCount(), kPresetCount);
  EXPECT_EQ(presets->child(32)->text(0), "Deep Press") << "table order";
  tree->setCurrentItem(presets->child(32));
  EXPECT_EQ(dialog_->ReadGrid().weights, PresetMatrix(32).weights);

  testsupport::TempFolder folder;
  WriteFile(folder.File("edges.acf"), AcfBytes(PresetMatrix(14)));
  WriteFile(folder.File("ignored.txt"), "not a matrix");
  // Cut short but named .qmx: the tree lists it beside the intact file, and it fails only when it
  // is chosen.
  WriteFile(folder.File("hostile.qmx"), QmxBytes(PresetMatrix(3)).substr(0, 40));
  QTreeWidgetItem* desktop = tree->topLevelItem(0);
  tree->SelectPath(folder.Path().string(), desktop);
  QTreeWidgetItem* shown = tree->currentItem();
  ASSERT_NE(shown, nullptr);
  shown->setExpanded(true);
  ASSERT_EQ(shown->childCount(), 2) << "only matrix files are listed";
  EXPECT_EQ(shown->child(0)->text(0), "edges.acf");
  tree->setCurrentItem(shown->child(0));
  EXPECT_EQ(static_cast<CVyxEdit*>(dialog_->GetDlgItem(kTumbrilName))->text(), "edges");
  EXPECT_EQ(Cell(2, 2)->text(), "8");

  // A damaged file is named in a message and changes nothing.
  QString told;
  // The message box is modal, so setCurrentItem below does not return until it closes. The timer
  // is queued beforehand and fires inside the box's own event loop, where it reads the text and
  // closes the box. Without it the test would hang.
  QTimer::singleShot(0, [&told] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      for (QTextEdit* text : box->findChildren<QTextEdit*>()) told += text->toPlainText();
      box->close();
    }
  });
  tree->setCurrentItem(shown->child(1));
  EXPECT_TRUE(told.contains("This version of Tumbril cannot load file")) << told.toStdString();
  EXPECT_TRUE(told.contains("hostile.qmx"));
  EXPECT_EQ(Cell(2, 2)->text(), "8");
}

}  // namespace
