/*
 * Answers the host's calls for the loader and saver commands. Each entry passes its body to
 * RunGuarded, and the body picks the format by the call's parameter and the action by its code.
 * Loading and probing go through the function pointers of the shared format table, while saving
 * goes to AlembicExportPicture, with the options dialog before it where the format has options. On
 * the export side -1 means that the dialog was not confirmed, as distinct from 0.
 */
#include <cstring>

#include "formats/format_table.h"
#include "modframe/module_frame.h"
#include "modules/alembic/alembic_export.h"
#include "modules/alembic/alembic_options.h"
#include "modules/alembic/module/alembic_commands.h"
#include "modules/alembic/module/alembic_options_dlg.h"

namespace {

// The file-format library's row of each format index, for reading and describing.
constexpr FormatId kReaderRows[kAlembicFormatCount] = {kFormatClp, kFormatIff, kFormatLbm, kFormatMac,
                                                       kFormatPbm, kFormatPgm, kFormatPpm, kFormatPsd,
                                                       kFormatWmf, kFormatEmf, kFormatCut};

// Indexed by format like kReaderRows, so the two tables must keep the same order. Each text is a
// label and a file pattern, both closed by a bar.
constexpr const char* kFilterTexts[kAlembicFormatCount] = {
    "Brelix Alembic CLP - Windows Clipboard (*.clp)|*.clp|",
    "Brelix Alembic IFF - Interchange File Format (*.iff)|*.iff|",
    "Brelix Alembic LBM - Interleaved Bitmap (*.lbm)|*.lbm|",
    "Brelix Alembic MAC - MacPaint (*.mac)|*.mac|",
    "Brelix Alembic PBM - Portable Bitmap (*.pbm)|*.pbm|",
    "Brelix Alembic PGM - Portable Graymap (*.pgm)|*.pgm|",
    "Brelix Alembic PPM - Portable Pixelmap (*.ppm)|*.ppm|",
    "Brelix Alembic PSD - Adobe Photoshop (*.psd)|*.psd|",
    "Brelix Alembic WMF - Windows MetaFile (*.wmf)|*.wmf|",
    "Brelix Alembic EMF - Enhanced MetaFile (*.emf)|*.emf|",
    "Brelix Alembic CUT - Dr. Halo (*.cut)|*.cut|",
};

// Both bodies test this before anything else, because the parameter then indexes the tables
// directly.
bool KnownFormat(const HostCall* call) { return call->param < kAlembicFormatCount; }
const char* CallPath(const HostCall* call) { return call->strings != nullptr ? call->strings->path : nullptr; }

int AnswerFilterText(HostCall* call) {
  if (call->strings != nullptr && call->strings->textOut != nullptr) {
    // The caller's buffer must hold kHostCallTextSize bytes, since strncpy fills the unused rest
    // with zeros. It adds no closing zero when the text fills the space, so the last byte is set
    // by hand.
    std::strncpy(call->strings->textOut, kFilterTexts[call->param], kHostCallTextSize - 1);
    call->strings->textOut[kHostCallTextSize - 1] = '\0';
  }
  return 1;
}

// Gives the address of one description field as the int pointer that the info functions take, or
// null when the call carries no description.
int* DescField(HostCall* call, uint32_t PictureDesc::*field) {
  return call->desc != nullptr ? reinterpret_cast<int*>(&(call->desc->*field)) : nullptr;
}

int ImportBody(HostCall* call) {
  if (!KnownFormat(call)) return 0;
  const FormatEntry& row = kFormatTable[kReaderRows[call->param]];
  const char* path = CallPath(call);
  switch (call->code) {
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet:
      if (path == nullptr || call->picture == nullptr) return 0;
      // Any answer of the loader other than 1 is reported as 0.
      return row.load(path, call->picture, const_cast<ProgressOps*>(call->progress)) == 1 ? 1 : 0;
    case kCallProbe:
    case kCallProbeQuiet:
      if (path == nullptr) return 0;
      return row.info(path, DescField(call, &PictureDesc::width), DescField(call, &PictureDesc::height),
                      DescField(call, &PictureDesc::bits),
                      call->strings != nullptr ? call->strings->nameOut : nullptr) == 1
                 ? 1
                 : 0;
    case kCallFilterText: return AnswerFilterText(call);
    default: return 0;
  }
}

// The options dialog on the format's stored options; they are stored again only after OK.
bool ConfirmOptions(HostCall* call) {
  int options[2] = {0, 0};
  // The last argument gives the direction: 1 fetches the stored options into the array, 0 stores
  // the array.
  AlembicFormatOptions(static_cast<int>(call->param), options, 1);
  // The call is published only while the dialog runs and withdrawn before the result is looked at,
  // so neither way out leaves it set.
  CurrentHostCall = call;
  CAlembicOptionsDlg dialog;
  const int end = dialog.Run(static_cast<int>(call->param), options);
  CurrentHostCall = nullptr;
  if (end != 1) return false;
  AlembicFormatOptions(static_cast<int>(call->param), options, 0);
  return true;
}

int ExportBody(HostCall* call) {
  if (!KnownFormat(call)) return 0;
  const int format = static_cast<int>(call->param);
  switch (call->code) {
    case kCallSave:
      // A save asks for options first and then continues as an apply, which goes straight to the
      // export. The options are not passed on to it, so ConfirmOptions has to store them before
      // this falls through.
      if (AlembicHasOptions(format) && !ConfirmOptions(call)) return -1;
      [[fallthrough]];
    case kCallApply:
      return AlembicExportPicture(format, CallPath(call), call->picture, const_cast<ProgressOps*>(call->progress));
    case kCallFilterText: return AnswerFilterText(call);
    case kCallSaverQuery1: return 1;
    case kCallSaverQuery2: return AlembicHasOptions(format) ? 1 : 0;
    case kCallOptions:
      if (!AlembicHasOptions(format)) return 0;
      // Changes the stored options without exporting anything.
      return ConfirmOptions(call) ? 1 : -1;
    default: return 0;
  }
}

}  // namespace

int AlembicImportEntry(HostCall* call) { return RunGuarded(call, ImportBody); }
int AlembicExportEntry(HostCall* call) { return RunGuarded(call, ExportBody); }
