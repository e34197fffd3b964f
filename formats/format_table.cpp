#include "formats/format_table.h"

#include <cstring>
#include "platform/text_case.h"

#include "formats/bmp_file.h"
#include "formats/clp_reader.h"
#include "formats/cut_reader.h"
#include "formats/gif_file.h"
#include "formats/iff_reader.h"
#include "formats/jpeg_file.h"
#include "formats/macpaint_reader.h"
#include "formats/metafile_reader.h"
#include "formats/native_file_entries.h"
#include "formats/pcx_reader.h"
#include "formats/png_file.h"
#include "formats/pnm_reader.h"
#include "formats/psd_reader.h"
#include "formats/tga_reader.h"
#include "formats/tiff_reader.h"

const FormatEntry kFormatTable[kFormatCount + 1] = {
    {"BMP", "Windows bitmap (BMP)", "BMP - Windows Bitmap (*.bmp)|*.bmp|", LoadBmpFile, GetBmpInfo},
    {"TGA", "Truevision Targa (TGA)", "TGA - Truevision Targa (*.tga)|*.tga|", LoadTgaFile, GetTgaInfo},
    {"GIF", "CompuServe Graphic Interchange Format (GIF)", "GIF - CompuServe (*.gif)|*.gif|", LoadGifFile, GetGifInfo},
    {"PCX", "Zsoft PaintBrush (PCX)", "PCX - Zsoft PaintBrush (*.pcx)|*.pcx|", LoadPcxFile, GetPcxInfo},
    {"PNG", "Portable Network Graphics (PNG)", "PNG - Portable Network Graphic (*.png)|*.png|", LoadPngFile,
     GetPngInfo},
    {"JPG", "Join Photographic Expert Group (JPEG,JPG)",
     "JPG - JPEG - Join Photographic Expert Group (*.jpg)|*.jpg;*.jpeg|", LoadJpegFile, GetJpegInfo},
    {"OVC", "Orvex Ky Composition (OVC)", "OVC - Orvex Ky Composition (*.ovc)|*.ovc|", LoadCompositionAsPicture,
     GetCompositionFileInfo},
    {"OVS", "Orvex Ky Sprite (OVS)", "OVS - Orvex Ky Sprite (*.ovs)|*.ovs|", LoadSpriteAsPicture, GetSpriteFileInfo},
    {"RLE", "Windows compressed bitmap (RLE)", "RLE - Windows (*.rle)|*.rle;*.bmp|", LoadBmpFile, GetBmpInfo},
    {"TIF", "Tagged Image File Format (TIFF,TIF)", "TIF - TIFF - Tagged Image File Format (*.tif)|*.tif;*.tiff|",
     LoadTiffFile, GetTiffInfo},
    {"WMF", "Windows MetaFile (WMF)", "WMF - Windows MetaFile (*.wmf)|*.wmf|", LoadWmfFile, GetWmfInfo},
    {"ICO", "Windows Icon (ICO)", "ICO - Windows Icon (*.ico)|*.ico|", nullptr, nullptr},
    {"ICW", "Windows Hyper Screen Icon (ICW)", "ICW - Windows Hyper Screen Icon (*.ivw)|*.icw|", nullptr, nullptr},
    {"OS2", "OS2 Bitmap (OS2,BMP)", "OS2 - OS2 Bitmap (*.os2)|*.os2|", LoadBmpFile, GetBmpInfo},
    {"DIB", "Windows Device-Independent Bitmap (DIB)", "DIB - Device-independent bitmap (*.dib)|*.dib|",
     LoadBmpFile, GetBmpInfo},
    {"CLP", "Windows Clipboard (CLP)", "CLP - Windows Clipboard (*.clp)|*.clp|", LoadClipboardFile,
     GetClipboardFileInfo},
    {"IFF", "Interchange File Format (IFF)", "IFF - Interchange File Format (*.iff)|*.iff|", LoadIlbmFile,
     GetIlbmInfo},
    {"LBM", "Interleaved Bitmap (LBM)", "LBM - Interleaved Bitmap (*.lbm)|*.lbm|", LoadIlbmFile, GetIlbmInfo},
    {"MAC", "MacPaint (MAC)", "MAC - MacPaint (*.mac)|*.mac|", LoadMacPaintFile, GetMacPaintInfo},
    {"PBM", "Portable Bitmap (PBM)", "PBM - Portable Bitmap (*.pbm)|*.pbm|", LoadPbmFile, GetPbmInfo},
    {"PGM", "Portable Graymap (PGM)", "PGM - Portable Graymap (*.pgm)|*.pgm|", LoadPgmFile, GetPgmInfo},
    {"PPM", "Portable Pixelmap (PPM)", "PPM - Portable Pixelmap (*.ppm)|*.ppm|", LoadPpmFile, GetPpmInfo},
    {"PSD", "Adobe Photoshop (PSD)", "PSD - Adobe Photoshop (*.psd)|*.psd|", LoadPsdFile, GetPsdInfo},
    {"EMF", "Enhanced MetaFile (EMF)", "EMF - Enhanced MetaFile (*.emf)|*.emf|", LoadEmfFile, GetEmfInfo},
    {"CUT", "Dr. Halo (CUT)", "CUT - Dr. Halo (*.cut)|*.cut|", LoadCutFile, GetCutInfo},
    {"BAD", "Unknown Format (?)", "", nullptr, nullptr},
    {"", "", "", nullptr, nullptr},
};

const char kAllPicturesFilter[] =
    "Pictures|*.rle;*.bmp;*.pcx;*.gif;*.tif;*.tiff;*.jpg;*.jpeg;*.wmf;*.ico;*.icw;*.os2;*.dib;*.tga;*.targa;"
    "*.ovc;*.ovs;*.png;*.clp;*.iff;*.lbm;*.mac;*.pbm;*.pgm;*.ppm;*.psd;*.emf;*.cut|";
const char kSystemPicturesFilter[] = "Windows System Pictures (*.sys)|*.sys|";
const char kAllFilesFilter[] = "All Files (*.*)|*.*||";

const FormatEntry* FindFormatByExtension(const char* extension) {
  if (extension == nullptr) return nullptr;
  for (int id = 0; id < kFormatCount; ++id)
    if (platform::EqualsNoCase(kFormatTable[id].ext, extension)) return &kFormatTable[id];
  return nullptr;
}

const char* GetFormatName(const char* word) {
  const FormatEntry* entry = FindFormatByExtension(word);
  return entry ? entry->name : "Unknown Format";
}

void StoreFormatName(char* name, const char* text) {
  if (name == nullptr) return;
  std::strncpy(name, text, 255);
  name[255] = '\0';
}
