/*
 * Exports one picture in a chosen format. ExportCopy checks the arguments, copies the picture,
 * reads the format's stored options and reduces the copy when the depth is 8 or less; WriteFormat
 * then picks the writer. The options are read from the settings at each export, so a change must
 * be stored before the call to have an effect.
 */
#include "modules/alembic/alembic_export.h"

#include "engine/color_reduction.h"
#include "formats/byte_reader.h"
#include "modules/alembic/alembic_options.h"
#include "modules/alembic/clp_writer.h"
#include "modules/alembic/cut_writer.h"
#include "modules/alembic/ilbm_writer.h"
#include "modules/alembic/macpaint_writer.h"
#include "modules/alembic/metafile_writer.h"
#include "modules/alembic/pnm_writer.h"
#include "modules/alembic/psd_writer.h"
#include "picture/picture.h"

namespace {

constexpr int kMostIndexedBits = 8;

int WriteFormat(int format, const char* path, CPicture* copy, const int options[2], ProgressOps* progress) {
  // Each option is tested for one exact value: a mode other than 2 means uncompressed here, one
  // other than kModeBinary is not binary for the PNM writer, and a depth other than 24 is not true
  // colour.
  const bool compress = options[kOptionMode] == kModeCompressed;
  const bool trueColour = options[kOptionBpp] == 24;
  switch (format) {
    case kAlembicClp: return WriteClpFile(path, copy);
    case kAlembicIff:
    case kAlembicLbm: return WriteIlbmFile(path, copy, compress, trueColour, progress);
    case kAlembicMac: return WriteMacPaintFile(path, copy, progress);
    case kAlembicPbm:
    case kAlembicPgm:
    case kAlembicPpm:
      return WritePnmFile(format, path, copy, options[kOptionMode] == kModeBinary, progress);
    case kAlembicPsd: return WritePsdFile(path, copy, compress, trueColour, progress);
    case kAlembicWmf: return WriteWmfFile(path, copy);
    case kAlembicEmf: return WriteEmfFile(path, copy);
    case kAlembicCut: return WriteCutFile(path, copy, progress);
    default: return 0;
  }
}

int ExportCopy(int format, const char* path, const CPicture* picture, ProgressOps* progress) {
  if (format < 0 || format >= kAlembicFormatCount || path == nullptr || picture == nullptr || !picture->HasPixels())
    return 0;
  CPicture copy;
  if (!copy.Copy(picture)) return 0;
  // Formats without options leave this array untouched, so 24 stands and the reduction is skipped.
  int options[2] = {24, 0};
  // A stored 4 gives 1 << 4 = 16 colours. A 0, which is what non-numeric text reads as, fails the
  // lower bound and is not reduced; the bounds also keep the shift in range.
  if (AlembicFormatOptions(format, options, 1) && options[kOptionBpp] >= 1 &&
      options[kOptionBpp] <= kMostIndexedBits) {
    // A copy records no palette: the reduction gives it one of 2^BPP entries and the bit count BPP, the
    // plane count of the indexed writers.
    if (!ReduceColors(&copy, 0, 0, copy.GetWidth(), copy.GetHeight(), 1 << options[kOptionBpp], kMapDiffuseError,
                      progress))
      return -1;
  }
  // Writer answers other than 1 become 0, which leaves -1 to mean an unfinished reduction.
  return WriteFormat(format, path, &copy, options, progress) == 1 ? 1 : 0;
}

}  // namespace

int AlembicExportPicture(int format, const char* path, const CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] { return ExportCopy(format, path, picture, progress); });
}
