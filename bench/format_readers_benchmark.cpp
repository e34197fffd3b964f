// Loading a 4000 x 3000 picture from each of BMP, TGA, PCX, TIFF, PPM, PSD and IFF, probing run-length BMP,
// PNG, GIF and JPEG files of that size, and the palette conversions between the codec bitmap and the picture. The files are made once by ImageMagick, libtiff's
// tiffcp and netpbm's ppmtoilbm in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/sample_folder.h"
#include "formats/bmp_file.h"
#include "formats/codec_adapters.h"
#include "formats/codec_bitmap.h"
#include "formats/gif_file.h"
#include "formats/iff_reader.h"
#include "formats/jpeg_file.h"
#include "formats/pcx_reader.h"
#include "formats/png_file.h"
#include "formats/pnm_reader.h"
#include "formats/psd_reader.h"
#include "formats/tga_reader.h"
#include "formats/tiff_reader.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

class CSampleFiles : public CSampleFolder {
 public:
  CSampleFiles() : CSampleFolder("orvexky-bench-") {
    const std::string source = Path("source.ppm");
    Run("convert -size 800x600 -seed 3 plasma:red-blue -resize " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + "! -depth 8 " + source);
    Run("convert " + source + " -type TrueColor BMP3:" + Path("true.bmp"));
    Run("convert " + source + " -colors 256 -type Palette -compress None BMP3:" + Path("indexed.bmp"));
    Run("convert " + source + " -type TrueColor -compress None " + Path("raw.tga"));
    Run("convert " + source + " -type TrueColor -compress RLE " + Path("rle.tga"));
    Run("convert " + source + " -colors 256 -type Palette pcx:" + Path("indexed.pcx"));
    Run("convert " + source + " -type TrueColor -compress None " + Path("none.tif"));
    Run("tiffcp -c packbits -r 16 " + Path("none.tif") + " " + Path("packbits.tif"));
    Run("tiffcp -r 1 " + Path("none.tif") + " " + Path("rows.tif"));
    StoreSizeWords(Path("indexed.pcx"));
    Run("convert " + source + " -depth 8 " + Path("binary.ppm"));
    Run("convert " + source + " -depth 8 -compress None " + Path("plain.ppm"));
    Run("convert " + source + " -depth 8 -compress RLE " + Path("rle.psd"));
    Run("sh -c \"ppmtoilbm -24force " + source + " > " + Path("true.iff") + " 2>/dev/null\"");
    Run("convert " + source + " -colors 256 -type Palette -compress RLE BMP3:" + Path("rle.bmp"));
    Run("convert " + source + " " + Path("plain.png"));
    Run("convert " + source + " -colors 256 " + Path("plain.gif"));
    Run("convert " + source + " -quality 85 " + Path("baseline.jpg"));
  }

 private:
  // The suite's PCX files keep the picture size in the words at 12 and 14.
  static void StoreSizeWords(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t words[4];
    WriteLe16(words, kWidth);
    WriteLe16(words + 2, kHeight);
    file.seekp(12);
    file.write(reinterpret_cast<char*>(words), 4);
  }
};

const CSampleFiles& Samples() {
  static CSampleFiles files;
  return files;
}

template <int (*Load)(const char*, CPicture*, ProgressOps*)>
void BM_Load(benchmark::State& state, const char* name) {
  const std::string path = Samples().Path(name);
  // The host creates the picture at the file's size before a load, as here.
  CPicture picture;
  picture.Create(kWidth, kHeight);
  for (auto _ : state) {
    if (Load(path.c_str(), &picture, nullptr) != 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.GetBits());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}

void BM_LoadBmp24(benchmark::State& state) { BM_Load<LoadBmpFile>(state, "true.bmp"); }
void BM_LoadBmp8(benchmark::State& state) { BM_Load<LoadBmpFile>(state, "indexed.bmp"); }
void BM_LoadTgaRaw(benchmark::State& state) { BM_Load<LoadTgaFile>(state, "raw.tga"); }
void BM_LoadTgaRunLength(benchmark::State& state) { BM_Load<LoadTgaFile>(state, "rle.tga"); }
void BM_LoadPcx(benchmark::State& state) { BM_Load<LoadPcxFile>(state, "indexed.pcx"); }
void BM_LoadTiffUncompressed(benchmark::State& state) { BM_Load<LoadTiffFile>(state, "none.tif"); }
void BM_LoadTiffPackBits(benchmark::State& state) { BM_Load<LoadTiffFile>(state, "packbits.tif"); }
// One strip a row: 3000 strips, each read once.
void BM_LoadTiffStripPerRow(benchmark::State& state) { BM_Load<LoadTiffFile>(state, "rows.tif"); }
void BM_LoadPpmBinary(benchmark::State& state) { BM_Load<LoadPpmFile>(state, "binary.ppm"); }
void BM_LoadPpmPlain(benchmark::State& state) { BM_Load<LoadPpmFile>(state, "plain.ppm"); }
void BM_LoadPsdPackBits(benchmark::State& state) { BM_Load<LoadPsdFile>(state, "rle.psd"); }
void BM_LoadIff24(benchmark::State& state) { BM_Load<LoadIlbmFile>(state, "true.iff"); }
void BM_LoadBmpRunLength(benchmark::State& state) { BM_Load<LoadBmpFile>(state, "rle.bmp"); }

// What the host asks before a load: the probe, which reads as far as it takes to know the reader decodes
// the file (for PNG, GIF and JPEG up to the first row).
template <int (*Info)(const char*, int*, int*, int*, char*)>
void BM_Probe(benchmark::State& state, const char* name) {
  const std::string path = Samples().Path(name);
  for (auto _ : state) {
    int width = 0, height = 0, bits = 0;
    if (Info(path.c_str(), &width, &height, &bits, nullptr) != 1) state.SkipWithError("probe failed");
    benchmark::DoNotOptimize(width);
  }
}

void BM_ProbeBmpRunLength(benchmark::State& state) { BM_Probe<GetBmpInfo>(state, "rle.bmp"); }
void BM_ProbePng(benchmark::State& state) { BM_Probe<GetPngInfo>(state, "plain.png"); }
void BM_ProbeGif(benchmark::State& state) { BM_Probe<GetGifInfo>(state, "plain.gif"); }
void BM_ProbeJpeg(benchmark::State& state) { BM_Probe<GetJpegInfo>(state, "baseline.jpg"); }

// An 8-bit picture with a 256-colour palette whose pixels all come from the palette.
void IndexedPicture(CPicture& picture) {
  picture.Create(kWidth, kHeight);
  picture.SetPaletteSize(256);
  for (int i = 0; i < 256; ++i) {
    uint8_t entry[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    picture.SetPaletteEntry(i, entry);
  }
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = picture.GetRow(y);
    for (int x = 0; x < kWidth; ++x) std::memcpy(row + 3 * x, picture.GetPalette() + 3 * ((x * 3 + y) & 255), 3);
  }
}

void BM_PictureToCodecBitmap8(benchmark::State& state) {
  CPicture picture;
  IndexedPicture(picture);
  SetCodecProgress(nullptr);
  CodecBitmap bitmap;
  for (auto _ : state) benchmark::DoNotOptimize(PictureToCodecBitmap(&bitmap, &picture, 0, -1, 0, 0, 0));
}

void BM_CodecBitmapToPicture8(benchmark::State& state) {
  CPicture source, picture;
  IndexedPicture(source);
  SetCodecProgress(nullptr);
  CodecBitmap bitmap;
  PictureToCodecBitmap(&bitmap, &source, 0, -1, 0, 0, 0);
  CodecBitmapToPicture(&picture, &bitmap, 7);  // the picture and its alpha plane exist, as for a reload
  for (auto _ : state) benchmark::DoNotOptimize(CodecBitmapToPicture(&picture, &bitmap, 7));
}

}  // namespace

BENCHMARK(BM_LoadBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTgaRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTgaRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPcx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTiffUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTiffPackBits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTiffStripPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPpmBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPpmPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPsdPackBits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIff24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmpRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeBmpRunLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeGif)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureToCodecBitmap8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecBitmapToPicture8)->Unit(benchmark::kMillisecond);
