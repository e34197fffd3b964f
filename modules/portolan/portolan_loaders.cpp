/*
 * Answers the host's read, probe and filter-text calls for the module's loader commands. One body
 * serves the common formats: it tries the format table's built-in reader first and turns to the
 * runtime bridge only for JPEG and TIFF files that reader refuses. The other sends everything to
 * the bridge and accepts whatever format the runtime recognises. Both take paths, buffers and
 * output fields from the call record, where the strings and the description may be absent.
 */
#include <cstring>
#include <string>

#include "formats/format_table.h"
#include "formats/tiff_reader.h"
#include "modframe/module_frame.h"
#include "modules/portolan/grelt_bridge.h"
#include "modules/portolan/portolan_commands.h"

bool PortolanBridgeRunning = false;

namespace {

// The buffer must hold kHostCallTextSize bytes, because strncpy fills the rest with zeros. Longer
// text is cut, and the last byte is set since strncpy does not end a cut string.
void CopyOutput(char* buffer, const char* text) {
  if (buffer == nullptr) return;
  std::strncpy(buffer, text, kHostCallTextSize - 1);
  buffer[kHostCallTextSize - 1] = '\0';
}

// Only the listed ids reach the table, so an unknown or too large id from the host gives null
// instead of an index past its end.
const FormatEntry* LoaderRow(uint32_t id) {
  switch (id) {
    case kFormatBmp: case kFormatRle: case kFormatOs2: case kFormatDib: case kFormatTga: case kFormatGif:
    case kFormatPcx: case kFormatPng: case kFormatJpg: case kFormatTif:
      return &kFormatTable[id];
    default: return nullptr;
  }
}

// Views an unsigned field of the description as the int the readers write to, which C++ allows for
// the signed and unsigned forms of one type. Without a description the result is null, and that
// output is skipped.
int* DescField(HostCall* call, uint32_t PictureDesc::*field) {
  return call->desc != nullptr ? reinterpret_cast<int*>(&(call->desc->*field)) : nullptr;
}

const char* CallPath(const HostCall* call) { return call->strings != nullptr ? call->strings->path : nullptr; }
char* NameOut(const HostCall* call) { return call->strings != nullptr ? call->strings->nameOut : nullptr; }
char* TextOut(const HostCall* call) { return call->strings != nullptr ? call->strings->textOut : nullptr; }
ProgressOps* Progress(const HostCall* call) { return const_cast<ProgressOps*>(call->progress); }

// TIFF files the built-in reader does not even describe (Deflate, JPEG-in-TIFF, ...) still open when the
// runtime reads them as TIFF.
bool RuntimeReadsTiff(const char* path, char* name = nullptr, int* width = nullptr, int* height = nullptr,
                      int* bits = nullptr) {
  // The final 0 demands that the runtime name the file as TIFF; an icon it can read does not
  // count.
  return GreltProbe(path, kFormatTif, name, width, height, bits, 0) == 1;
}

int LoadPictureBody(HostCall* call) {
  const FormatEntry* row = LoaderRow(call->param);
  if (row == nullptr) return 0;
  const char* path = CallPath(call);
  int* width = DescField(call, &PictureDesc::width);
  int* height = DescField(call, &PictureDesc::height);
  int* bits = DescField(call, &PictureDesc::bits);
  switch (call->code) {
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet: {
      if (path == nullptr || call->picture == nullptr) return 0;
      if (row->load(path, call->picture, Progress(call)) == 1) return 1;
      // Past this point only JPEG and TIFF have a second reader; for the other formats the
      // built-in reader's refusal is final.
      if (!PortolanBridgeRunning) return 0;
      // JPEG files the built-in decoder refuses (no application segment, CMYK, arithmetic coding, ...)
      // open through the runtime's JPEG reader.
      if (call->param == kFormatJpg)
        return GreltLoadJpeg(path, call->picture, Progress(call), NameOut(call), width, height, bits);
      if (call->param != kFormatTif) return 0;
      // GreltLoadPicture opens whatever the runtime knows, including files that start with a zero
      // byte. Without this check an icon could open through the TIFF command.
      if (GetTiffInfo(path, nullptr, nullptr, nullptr, nullptr) != 1 && !RuntimeReadsTiff(path)) return 0;
      return GreltLoadPicture(call->picture, path, NameOut(call), width, height, bits, call->progress);
    }
    case kCallProbe:
    case kCallProbeQuiet: {
      if (path == nullptr) return 0;
      if (call->param == kFormatTif) {
        // The built-in reader's description, for a file that it or the runtime reads: a size is told only for
        // a file that a read then takes.
        if (row->info(path, width, height, bits, NameOut(call)) == 1 &&
            (TiffFileDecodes(path) == 1 || (PortolanBridgeRunning && RuntimeReadsTiff(path))))
          return 1;
        // The runtime's probe overwrites what the built-in reader may have filled in, so the
        // outputs count only when the answer is 1.
        return PortolanBridgeRunning && RuntimeReadsTiff(path, NameOut(call), width, height, bits) ? 1 : 0;
      }
      const int found = row->info(path, width, height, bits, nullptr);
      // The row's name is given even when the probe fails: a PNG file probed as TGA answers 0 with
      // "Truevision Targa (TGA)".
      CopyOutput(NameOut(call), row->name);
      if (found == 1) return 1;
      return call->param == kFormatJpg && PortolanBridgeRunning &&
                     GreltJpegInfo(path, NameOut(call), width, height, bits) == 1
                 ? 1
                 : 0;
    }
    case kCallFilterText: CopyOutput(TextOut(call), row->filter); return 1;
    default: return 0;
  }
}

// Without the bridge, reads and probes answer 0 and other calls 1, with the text buffer left
// untouched. With it, codes not handled here also answer 1, where LoadPictureBody answers 0.
int LoadThroughLibraryBody(HostCall* call) {
  const int code = call->code;
  const bool readsOrProbes = code == kCallRead || code == kCallReadAlias || code == kCallProbe ||
                             code == kCallReadQuiet || code == kCallProbeQuiet;
  if (!PortolanBridgeRunning) return readsOrProbes ? 0 : 1;
  // Must come before the filter text is taken, as the id indexes the table directly.
  if (call->param >= kFormatCount) return 0;
  const char* path = CallPath(call);
  int* width = DescField(call, &PictureDesc::width);
  int* height = DescField(call, &PictureDesc::height);
  int* bits = DescField(call, &PictureDesc::bits);
  // The final 1 accepts any recognised format, so the command's id does not limit which files
  // open.
  auto probe = [&] { return path != nullptr && GreltProbe(path, static_cast<int>(call->param), NameOut(call), width,
                                                          height, bits, 1) == 1; };
  auto read = [&] { return path != nullptr && call->picture != nullptr &&
                           GreltLoadPicture(call->picture, path, NameOut(call), width, height, bits,
                                            call->progress) == 1; };
  switch (code) {
    case kCallProbe:
    case kCallProbeQuiet: return probe() ? 1 : 0;
    case kCallRead:
    case kCallReadQuiet: return read() ? 1 : 0;
    // This read must pass the probe first; a refused probe ends it before the picture is touched.
    case kCallReadAlias: return probe() && read() ? 1 : 0;
    case kCallFilterText: CopyOutput(TextOut(call), kFormatTable[call->param].filter); return 1;
    default: return 1;
  }
}

}  // namespace

int PortolanLoadPicture(HostCall* call) { return RunGuarded(call, LoadPictureBody); }
int PortolanLoadThroughLibrary(HostCall* call) { return RunGuarded(call, LoadThroughLibraryBody); }
