/*
 * Writes the host's picture as BMP, TGA, PCX, JPEG or TIFF, with one body for each format behind a
 * guarded entry point. A body reads its stored options where it has some, lets the shared helper
 * answer the queries, and asks the user through a dialog when the code is save or options. Apply
 * skips the dialog and writes with the stored options. The answers are 1 for done, 0 for failed or
 * not supported and -1 for a dialog that was not confirmed.
 */
#include <cstring>

#include "formats/format_table.h"
#include "formats/jpeg_file.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/portolan/portolan_commands.h"
#include "modules/portolan/portolan_dialogs.h"
#include "modules/portolan/writers/eight_bit_writers.h"
#include "modules/portolan/writers/tiff_writer.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"

namespace {

// The answers every saver shares: the filter text, the capability queries. Nothing for other codes.
bool AnswerCommon(HostCall* call, uint32_t formatId, int answers23, int* result) {
  // True means the call is finished and *result is its answer. False comes back only for save,
  // apply and options, so the bodies have no other code to expect after this; an unknown code is
  // answered with 0.
  switch (call->code) {
    case kCallFilterText:
      if (call->strings != nullptr && call->strings->textOut != nullptr) {
        // strncpy writes no ending zero when the filter text fills the space, so the last byte is
        // set by hand. The host's buffer must hold kHostCallTextSize characters.
        std::strncpy(call->strings->textOut, kFormatTable[formatId].filter, kHostCallTextSize - 1);
        call->strings->textOut[kHostCallTextSize - 1] = '\0';
      }
      *result = 1;
      return true;
    case kCallSaverQuery1: *result = 1; return true;
    case kCallSaverQuery2: *result = answers23; return true;
    case kCallSave:
    case kCallApply:
    case kCallOptions: return false;
    default: *result = 0; return true;
  }
}

const char* SavePath(const HostCall* call) { return call->strings != nullptr ? call->strings->path : nullptr; }

// Runs the writer on a copy of the host's picture: the 8-bit writers reduce their picture in place.
template <class Write>
int WriteCopy(const HostCall* call, Write write) {
  // Checked before copying, so a call without picture or path costs nothing. Any answer of the
  // writer other than 1 becomes 0.
  if (call->picture == nullptr || SavePath(call) == nullptr) return 0;
  CPicture copy;
  if (!copy.Copy(call->picture)) return 0;
  return write(&copy) == 1 ? 1 : 0;
}

int SaveBmpBody(HostCall* call) {
  // These are the values apply writes with. A confirmed dialog replaces them for the current call.
  int bpp = ReadModuleSettingInt("BMP", "BPP", 24);
  int compress = ReadModuleSettingInt("BMP", "Compress", 0);
  int result = 0;
  if (AnswerCommon(call, kFormatBmp, 1, &result)) return result;
  if (call->code == kCallSave || call->code == kCallOptions) {
    CurrentHostCall = call;
    CBmpOptionsDlg dialog;
    if (!dialog.Run(&bpp, &compress)) return -1;
    // Options ends here, before the picture and the path are looked at, so the host may leave both
    // out.
    if (call->code == kCallOptions) return 1;
  }
  // The 24-bit writer takes the host's picture directly, while the 8-bit one gets a copy. Any
  // other stored depth, such as 16, writes no file and answers 0.
  if (bpp == 24)
    return call->picture && SavePath(call) && WriteBmpFile(SavePath(call), call->picture, call->progress) == 1 ? 1 : 0;
  if (bpp == 8)
    return WriteCopy(call, [&](CPicture* copy) { return WriteBmp8File(SavePath(call), copy, compress, call->progress); });
  return 0;
}

int SaveTgaBody(HostCall* call) {
  // With nothing stored, apply writes 8 bits, although the dialog opens with 24 chosen.
  int depth = ReadModuleSettingInt("TGA", "Depth", 8);
  int orientation = ReadModuleSettingInt("TGA", "Orientation", 0);
  int compress = ReadModuleSettingInt("TGA", "Compress", 0);
  int result = 0;
  if (AnswerCommon(call, kFormatTga, 1, &result)) return result;
  if (call->code == kCallSave || call->code == kCallOptions) {
    CurrentHostCall = call;
    CTgaOptionsDlg dialog;
    if (!dialog.Run(&depth, &compress, &orientation)) return -1;
    if (call->code == kCallOptions) return 1;
  }
  // Goes through a copy for each depth, since the writer may reduce the picture to 8 bits.
  return WriteCopy(call, [&](CPicture* copy) {
    return WriteTgaFile(SavePath(call), copy, depth, orientation, compress, call->progress);
  });
}

// PCX has no stored options and no dialog: save and apply both write at once, and options is
// answered with 0.
int SavePcxBody(HostCall* call) {
  int result = 0;
  if (AnswerCommon(call, kFormatPcx, 0, &result)) return result;
  if (call->code == kCallOptions) return 0;
  return WriteCopy(call, [&](CPicture* copy) { return WritePcxFile(SavePath(call), copy, call->progress); });
}

int SaveJpegBody(HostCall* call) {
  // The stored number is not limited here; on apply a stored 150 reaches SaveJpegFile as it is.
  int quality = ReadModuleSettingInt("JPEG", "Quality", 80);
  int result = 0;
  if (AnswerCommon(call, kFormatJpg, 1, &result)) return result;
  if (call->code == kCallSave || call->code == kCallOptions) {
    CurrentHostCall = call;
    CJpegOptionsDlg dialog;
    if (!dialog.Run(&quality)) return -1;
    if (call->code == kCallOptions) return 1;
  }
  if (call->picture == nullptr || SavePath(call) == nullptr) return 0;
  // SaveJpegFile takes a progress pointer that is not const, hence the cast. It works on the
  // host's own picture, not on a copy.
  return SaveJpegFile(SavePath(call), call->picture, const_cast<ProgressOps*>(call->progress), quality, 0, -1, -1,
                      -1, -1) != 0
             ? 1
             : 0;
}

int SaveTiffBody(HostCall* call) {
  int bIntel = ReadModuleSettingInt("TIFF", "bIntel", 1);
  // Kept in 16 bits, so a stored 65537 would turn into 1.
  uint16_t nStrip = static_cast<uint16_t>(ReadModuleSettingInt("TIFF", "nStrip", 1));
  int bCompress = ReadModuleSettingInt("TIFF", "bCompress", 1);
  uint16_t colorMode = static_cast<uint16_t>(ReadModuleSettingInt("TIFF", "ColorMode", 2));
  int result = 0;
  if (AnswerCommon(call, kFormatTif, 1, &result)) return result;
  if (call->code == kCallSave || call->code == kCallOptions) {
    CurrentHostCall = call;
    CTiffOptionsDlg dialog;
    // The picture is passed along because the choice shown first depends on it: one with alpha
    // opens on 32 bits.
    if (dialog.Run(&nStrip, &bCompress, &colorMode, &bIntel, call->picture) != 1) return -1;
    // TIFF options are stored here, after the dialog was confirmed and before the file is written,
    // so they remain stored even if writing fails.
    WriteModuleSettingInt("TIFF", "nStrip", nStrip);
    WriteModuleSettingInt("TIFF", "bCompress", bCompress);
    WriteModuleSettingInt("TIFF", "ColorMode", colorMode);
    WriteModuleSettingInt("TIFF", "bIntel", bIntel);
    if (call->code == kCallOptions) return 1;
  }
  if (call->picture == nullptr || SavePath(call) == nullptr) return 0;
  return WriteTiffFile(SavePath(call), call->picture, call->progress, bIntel, bCompress, nStrip, colorMode) != 0 ? 1
                                                                                                                : 0;
}

}  // namespace

// These entry points are what the command table refers to; the bodies above can be reached only
// through RunGuarded.
int PortolanSaveBmp(HostCall* call) { return RunGuarded(call, SaveBmpBody); }
int PortolanSaveTga(HostCall* call) { return RunGuarded(call, SaveTgaBody); }
int PortolanSavePcx(HostCall* call) { return RunGuarded(call, SavePcxBody); }
int PortolanSaveJpeg(HostCall* call) { return RunGuarded(call, SaveJpegBody); }
int PortolanSaveTiff(HostCall* call) { return RunGuarded(call, SaveTiffBody); }
