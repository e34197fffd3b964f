#include "modules/portolan/runtime/runtime_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <sys/stat.h>

#include "formats/reader_support.h"
#include "picture/picture.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// reading function, whose frame holds no object that needs destroying between the jump's two ends.
struct JumpingErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
  bool dataEnded = false;  // the file ended before its image did
};

void JumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->back, 1); }

// Warnings are not shown; the one that says the data ended early is noted. Arithmetic-coded data has no
// floor of bits a block, so a cut file may claim any size: a progressive one, whose every block libjpeg
// would hold and turn into pixels whatever the file holds, ends the load there.
void NoteEndOfData(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JumpingErrorManager*>(info->err);
  if (level >= 0 || errors->base.msg_code != JWRN_JPEG_EOF) return;
  errors->dataEnded = true;
  const auto* reader = reinterpret_cast<j_decompress_ptr>(info);
  if (reader->arith_code && reader->progressive_mode) JumpBack(info);
}

// CMYK as Adobe applications write it (inverted: 255 is no ink) to RGB the way djpeg converts it.
uint8_t InkToLight(uint8_t ink, uint8_t black) { return static_cast<uint8_t>((ink * black + 127) / 255); }

void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    bgr[0] = InkToLight(cmyk[2], cmyk[3]);
    bgr[1] = InkToLight(cmyk[1], cmyk[3]);
    bgr[2] = InkToLight(cmyk[0], cmyk[3]);
  }
}

// Huffman-coded data holds at least one bit for each block of each component, unless the file is cut short,
// which may make a picture only as large as a cut file may; arithmetic-coded data has no such floor (a file
// of a few hundred bytes can hold a plain 8000 x 8000 picture).
bool FileCanHoldBlocks(const jpeg_decompress_struct& reader, uint64_t fileBytes) {
  if (reader.arith_code) return true;
  uint64_t blocks = 0;
  for (int c = 0; c < reader.num_components; ++c)
    blocks += static_cast<uint64_t>(reader.comp_info[c].width_in_blocks) * reader.comp_info[c].height_in_blocks;
  return fileBytes * 8 >= blocks || PictureFitsFile(static_cast<int64_t>(fileBytes),
                                                    static_cast<int>(reader.image_width),
                                                    static_cast<int>(reader.image_height));
}

// Decodes the open file of that many bytes into `picture` (header only when it is null); false on any
// libjpeg error, or when the file is too short for the picture it claims, which is then never made. The
// picture and the CMYK row buffer are made before the jump point is set, so an error leaves nothing behind
// that a jump could skip.
bool Decode(std::FILE* file, uint64_t fileBytes, RuntimeJpegInfo* info, CPicture* picture,
            std::vector<uint8_t>* cmykRow) {
  jpeg_decompress_struct reader{};
  JumpingErrorManager errors{};
  reader.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpBack;
  errors.base.emit_message = NoteEndOfData;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&reader);
    return false;
  }
  jpeg_create_decompress(&reader);
  jpeg_stdio_src(&reader, file);
  jpeg_read_header(&reader, TRUE);
  if (reader.image_width < 1 || reader.image_height < 1 || reader.image_width > kMaxPictureSide ||
      reader.image_height > kMaxPictureSide) {
    jpeg_destroy_decompress(&reader);
    return false;
  }
  const bool ink = reader.jpeg_color_space == JCS_CMYK || reader.jpeg_color_space == JCS_YCCK;
  const bool grey = reader.jpeg_color_space == JCS_GRAYSCALE;
  info->width = static_cast<int>(reader.image_width);
  info->height = static_cast<int>(reader.image_height);
  info->bits = grey ? 8 : 24;
  // A file too short for its picture is described as unreadable, as decoding refuses it.
  const bool held = FileCanHoldBlocks(reader, fileBytes);
  if (!held || picture == nullptr) {
    jpeg_destroy_decompress(&reader);
    return held;
  }
  if (!picture->Create(info->width, info->height)) {
    jpeg_destroy_decompress(&reader);
    return false;
  }
  if (ink) cmykRow->resize(4 * static_cast<size_t>(reader.image_width));
  reader.out_color_space = ink ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&reader);
  while (reader.output_scanline < reader.output_height) {
    uint8_t* row = picture->GetRow(static_cast<int>(reader.output_scanline));
    JSAMPROW target = ink ? cmykRow->data() : row;
    if (jpeg_read_scanlines(&reader, &target, 1) != 1) break;
    if (ink) CmykRowToBgr(cmykRow->data(), row, reader.output_width);
    // Rows of arithmetic-coded data past its end are left as the picture's untouched black, so that a cut
    // file pays only for the rows it holds.
    if (errors.dataEnded && reader.arith_code) break;
  }
  info->heldRows = static_cast<int>(reader.output_scanline);
  if (reader.output_scanline == reader.output_height) jpeg_finish_decompress(&reader);
  jpeg_destroy_decompress(&reader);
  return true;
}

}  // namespace

std::unique_ptr<CPicture> ReadJpegWithLibjpeg(const std::string& path, RuntimeJpegInfo* info, bool pixels) {
  FileHandle file = OpenReadFile(path.c_str());
  struct stat status {};
  if (!file || fstat(fileno(file.get()), &status) != 0) return nullptr;
  auto picture = std::make_unique<CPicture>();
  std::vector<uint8_t> cmykRow;
  if (!Decode(file.get(), static_cast<uint64_t>(status.st_size), info, pixels ? picture.get() : nullptr, &cmykRow))
    return nullptr;
  return picture;
}
