#include "modules/portolan/runtime/runtime_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "formats/jpeg_coded_data.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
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

// libjpeg-turbo calls the monitor between rows of blocks while it reads the scans (a progressive or
// multi-scan file is read whole before its first row comes out) and between output rows; each tenth of a
// percent of the decode is reported, and a progress table asking to stop jumps back as an error does.
struct SteppingMonitor {
  jpeg_progress_mgr base;
  ProgressOps* progress = nullptr;
  int reported = -1;
};

constexpr int kProgressSteps = 1000;

void ReportDecodeStep(j_common_ptr info) {
  auto* monitor = reinterpret_cast<SteppingMonitor*>(info->progress);
  const jpeg_progress_mgr& pass = monitor->base;
  const double done = pass.pass_limit > 0 ? static_cast<double>(pass.pass_counter) / pass.pass_limit : 0.0;
  const int passes = std::max(pass.total_passes, 1);
  const int step = std::clamp(static_cast<int>((pass.completed_passes + done) * kProgressSteps / passes), 0,
                              kProgressSteps);
  if (step == monitor->reported) return;
  monitor->reported = step;
  if (!ReportStep(monitor->progress, step)) JumpBack(info);
}

// Warnings are not shown; the one that says the data ended early is noted.
void NoteEndOfData(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JumpingErrorManager*>(info->err);
  if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) errors->dataEnded = true;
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

// Decodes the open file into `picture` (when it is null, the header and what a description needs); false on
// any libjpeg error and when the progress table asks to stop. The picture and the row buffer belong to the
// caller, so an error leaves nothing behind that a jump could skip.
bool Decode(std::FILE* file, RuntimeJpegInfo* info, CPicture* picture, std::vector<uint8_t>* rowBuffer,
            ProgressOps* progress) {
  jpeg_decompress_struct reader{};
  JumpingErrorManager errors{};
  SteppingMonitor monitor;
  monitor.base.progress_monitor = ReportDecodeStep;
  monitor.progress = progress;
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
  reader.out_color_space = ink ? JCS_CMYK : JCS_EXT_BGR;
  if (ink || picture == nullptr) rowBuffer->resize(4 * static_cast<size_t>(reader.image_width));
  if (picture == nullptr) {
    // A file of one scan is described once its first row decodes, as reading it needs (its tables are
    // checked as the decode starts); the scans of any other are all read before its first row comes out,
    // which a description does not pay for.
    if (!reader.progressive_mode && reader.comps_in_scan == reader.num_components) {
      jpeg_start_decompress(&reader);
      JSAMPROW target = rowBuffer->data();
      jpeg_read_scanlines(&reader, &target, 1);
    }
    jpeg_destroy_decompress(&reader);
    return true;
  }
  if (!picture->Create(info->width, info->height)) {
    jpeg_destroy_decompress(&reader);
    return false;
  }
  ReportRange(progress, 0, kProgressSteps);
  reader.progress = &monitor.base;
  jpeg_start_decompress(&reader);
  while (reader.output_scanline < reader.output_height) {
    uint8_t* row = picture->GetRow(static_cast<int>(reader.output_scanline));
    JSAMPROW target = ink ? rowBuffer->data() : row;
    if (jpeg_read_scanlines(&reader, &target, 1) != 1) break;
    if (ink) CmykRowToBgr(rowBuffer->data(), row, reader.output_width);
    // Rows of sequential arithmetic-coded data past its end are left as the picture's untouched black (every
    // row of a progressive file holds what its scans gave before the end).
    if (errors.dataEnded && reader.arith_code && !reader.progressive_mode) break;
  }
  info->heldRows = static_cast<int>(reader.output_scanline);
  if (reader.output_scanline == reader.output_height) jpeg_finish_decompress(&reader);
  jpeg_destroy_decompress(&reader);
  return ReportStep(progress, kProgressSteps);
}

}  // namespace

std::unique_ptr<CPicture> ReadJpegWithLibjpeg(const std::string& path, RuntimeJpegInfo* info, bool pixels,
                                              ProgressOps* progress) {
  // A file whose scans are too short for the picture its frame claims is described as unreadable, as
  // decoding refuses it, and the picture is never made.
  CStream stream;
  if (!stream.OpenFile(path, 1) || !JpegScansCanFillFrame(stream)) return nullptr;
  FileHandle file = OpenReadFile(path.c_str());
  if (!file) return nullptr;
  auto picture = std::make_unique<CPicture>();
  std::vector<uint8_t> rowBuffer;
  if (!Decode(file.get(), info, pixels ? picture.get() : nullptr, &rowBuffer, progress)) return nullptr;
  return picture;
}
