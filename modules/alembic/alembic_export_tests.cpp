/*
 * Checks the export options and the export itself by writing files and reading them back. The
 * tests store options through AlembicFormatOptions, since the export takes its depth and mode from
 * the settings and not from its arguments. Each test sets up its own settings store, and those
 * that write files their own folder. Together they cover defaults, the round trip of each format,
 * reduction to a stored depth, and the cases that must leave an existing file alone.
 */
#include "modules/alembic/alembic_export.h"

#include <gtest/gtest.h>

#include "formats/clp_reader.h"
#include "formats/cut_reader.h"
#include "formats/iff_reader.h"
#include "formats/macpaint_reader.h"
#include "formats/metafile_reader.h"
#include "formats/pnm_reader.h"
#include "formats/psd_reader.h"
#include "modules/alembic/alembic_options.h"
#include "modules/alembic/alembic_test_support.h"
#include "picture/settings.h"

namespace {

using namespace alembic_test;

TEST(AlembicOptions, DefaultsStoringAndFormatsWithout) {
  testsupport::TempSettingsStore store;
  struct Case {
    int format;
    int bpp, mode;
  } defaults[] = {{kAlembicIff, 24, 2}, {kAlembicLbm, 24, 2}, {kAlembicPbm, 1, 0},
                  {kAlembicPgm, 8, 0},  {kAlembicPpm, 24, 0}, {kAlembicPsd, 24, 2}};
  // Runs before anything is stored, because a stored value would win over the default.
  for (const Case& c : defaults) {
    // The value -5 is no default, so a slot that was not filled shows up.
    int options[2] = {-5, -5};
    ASSERT_EQ(AlembicFormatOptions(c.format, options, 1), 1) << c.format;
    EXPECT_EQ(options[kOptionBpp], c.bpp) << c.format;
    EXPECT_EQ(options[kOptionMode], c.mode) << c.format;
  }
  for (int format : {kAlembicClp, kAlembicMac, kAlembicWmf, kAlembicEmf, kAlembicCut}) {
    int options[2] = {-5, -5};
    EXPECT_EQ(AlembicFormatOptions(format, options, 1), 0) << format;
    EXPECT_EQ(AlembicFormatOptions(format, options, 0), 0) << format;
    // Neither reading nor storing may touch the array; ExportCopy relies on this for its preset
    // depth.
    EXPECT_EQ(options[0], -5);
    EXPECT_FALSE(AlembicHasOptions(format));
  }

  int lbm[2] = {4, kModeUncompressed};
  ASSERT_EQ(AlembicFormatOptions(kAlembicLbm, lbm, 0), 1);
  // Read as raw text, to pin the section and value names as well as the numbers; 3 is
  // kModeUncompressed.
  EXPECT_EQ(ReadSettingString("Plug-ins\\Brelix Alembic\\LBM", "BPP", ""), "4");
  EXPECT_EQ(ReadSettingString("Plug-ins\\Brelix Alembic\\LBM", "Mode", ""), "3");
  int back[2] = {};
  AlembicFormatOptions(kAlembicLbm, back, 1);
  EXPECT_EQ(back[0], 4);
  EXPECT_EQ(back[1], 3);
  // A stored text that is not a number reads as 0.
  WriteSettingString("Plug-ins\\Brelix Alembic\\PSD", "BPP", "abc");
  AlembicFormatOptions(kAlembicPsd, back, 1);
  // The default of 24 applies to a missing value only, so "abc" gives 0.
  EXPECT_EQ(back[0], 0);
}

TEST(AlembicExport, EveryFormatWithItsDefaultsReadsBack) {
  testsupport::TempSettingsStore store;
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 40, 30);
  struct Case {
    int format;
    int (*load)(const char*, CPicture*, ProgressOps*);
  } cases[] = {{kAlembicClp, LoadClipboardFile}, {kAlembicIff, LoadIlbmFile}, {kAlembicLbm, LoadIlbmFile},
               {kAlembicMac, LoadMacPaintFile},  {kAlembicPbm, LoadPbmFile},  {kAlembicPgm, LoadPgmFile},
               {kAlembicPpm, LoadPpmFile},       {kAlembicPsd, LoadPsdFile},  {kAlembicWmf, LoadWmfFile},
               {kAlembicEmf, LoadEmfFile},       {kAlembicCut, LoadCutFile}};
  // The list holds all eleven formats. MAC, PBM, PGM and CUT only have to load again, as they do
  // not keep the full colours; a failed ASSERT ends the test, and its message names the format.
  for (const Case& c : cases) {
    const std::string word = AlembicFormatWord(c.format);
    const std::string path = folder.File("out." + word);
    ASSERT_EQ(AlembicExportPicture(c.format, path.c_str(), &source, nullptr), 1) << word;
    CPicture back;
    ASSERT_EQ(c.load(path.c_str(), &back, nullptr), 1) << word;
    // True-colour formats keep every pixel.
    if (c.format == kAlembicClp || c.format == kAlembicIff || c.format == kAlembicLbm || c.format == kAlembicPpm ||
        c.format == kAlembicPsd || c.format == kAlembicWmf || c.format == kAlembicEmf)
      ExpectSamePictures(source, back, word);
  }
  // The host's picture is never changed.
  CPicture again;
  // The pattern comes out the same for the same size, so a fresh picture serves as the reference
  // for the untouched source.
  MakeColourPicture(again, 40, 30);
  ExpectSamePictures(again, source, "source");
}

TEST(AlembicExport, StoredDepthReducesFirst) {
  testsupport::TempSettingsStore store;
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 40, 30);

  // LBM with 4 bits, uncompressed: 4 planes and a 16-entry colour map.
  int lbm[2] = {4, kModeUncompressed};
  // A last argument of 0 stores the options, which is how they reach the export below.
  AlembicFormatOptions(kAlembicLbm, lbm, 0);
  const std::string path = folder.File("a.lbm");
  ASSERT_EQ(AlembicExportPicture(kAlembicLbm, path.c_str(), &source, nullptr), 1);
  const std::string file = ReadFileBytes(path);
  // The FORM header takes 12 bytes and the BMHD chunk header 8, so the BMHD data starts at 20; its
  // byte 8 is the plane count and its byte 10 the compression.
  EXPECT_EQ(file[12 + 8 + 8], 4);   // planes
  EXPECT_EQ(file[12 + 8 + 10], 0);  // no compression
  // The BMHD data is 20 bytes long, so the next chunk starts at 12 + 8 + 20 = 40.
  EXPECT_EQ(file.substr(40, 4), "CMAP");
  // The big-endian chunk length is 0x30 = 48, which is 16 entries of 3 bytes. The explicit 4 keeps
  // the string from ending at its first zero byte.
  EXPECT_EQ(file.substr(44, 4), std::string("\0\0\0\x30", 4));
  int bits = 0;
  ASSERT_EQ(GetIlbmInfo(path.c_str(), nullptr, nullptr, &bits, nullptr), 1);
  EXPECT_EQ(bits, 4);

  // PBM with the stored default depth 1: two colours first, then black and white by brightness, so the
  // picture is neither all white nor all black.
  const std::string pbm = folder.File("a.pbm");
  // Nothing was stored for PBM, so depth 1 applies and the copy is reduced to 1 << 1 = 2 colours.
  ASSERT_EQ(AlembicExportPicture(kAlembicPbm, pbm.c_str(), &source, nullptr), 1);
  CPicture back;
  ASSERT_EQ(LoadPbmFile(pbm.c_str(), &back, nullptr), 1);
  const int black = CountBlackPixels(back);
  EXPECT_GT(black, 0);
  // The picture has 40 * 30 = 1200 pixels, so the count must lie from 1 to 1199.
  EXPECT_LT(black, 40 * 30);
}

TEST(AlembicExport, StoppedReductionAndUnknownFormats) {
  testsupport::TempSettingsStore store;
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 40, 30);
  // A depth of 8 makes the reduction run. With 24 it would be skipped, and the stop could not give
  // -1.
  int psd[2] = {8, kModeCompressed};
  AlembicFormatOptions(kAlembicPsd, psd, 0);
  const std::string path = folder.File("kept.psd");
  PutPreviousFile(path);
  // The reduction comes before the writer, so the stop is met while the file at the path is still
  // untouched.
  EXPECT_EQ(AlembicExportPicture(kAlembicPsd, path.c_str(), &source, &StoppingProgress()), -1);
  ExpectPreviousFile(path);
  // One past the last format, then one below the first: both edges of the range check.
  EXPECT_EQ(AlembicExportPicture(kAlembicFormatCount, path.c_str(), &source, nullptr), 0);
  EXPECT_EQ(AlembicExportPicture(-1, path.c_str(), &source, nullptr), 0);
  // PPM has a default depth of 24, so no reduction runs and the 0 comes from the writer, which has
  // no folder to write into.
  EXPECT_EQ(AlembicExportPicture(kAlembicPpm, folder.File("missing/a.ppm").c_str(), &source, nullptr), 0);
  // The two rejected formats were given this same path, so the marker must have survived them too.
  ExpectPreviousFile(path);
}

}  // namespace
