/*
 * Holds the constant table of picture formats and looks up rows by their format word.
 * FindFormatByExtension walks the rows in id order, and GetFormatName uses it to turn a word into
 * a long name or a fixed fallback text. StoreFormatName works apart from the table and copies a
 * name into a caller's buffer.
 */
#include "formats/format_table.h"

#include <cstring>
#include "platform/text_case.h"

#include "formats/bmp_file.h"
#include "formats/gif_file.h"
#include "formats/jpeg_file.h"
#include "formats/native_file_entries.h"
#include "formats/pcx_reader.h"
#include "formats/png_file.h"
#include "formats/tga_reader.h"
#include "formats/tiff_reader.h"

// A row's position must equal its FormatId, because the table is indexed by it; insert or reorder
// nothing here without the enum. The rows BMP, RLE, OS2 and DIB share one loader. Rows such as WMF
// and PSD have null functions, so test load and info before calling them.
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
    {"WMF", "Windows MetaFile (WMF)", "WMF - Windows MetaFile (*.wmf)|*.wmf|", nullptr, nullptr},
    {"ICO", "Windows Icon (ICO)", "ICO - Windows Icon (*.ico)|*.ico|", nullptr, nullptr},
    {"ICW", "Windows Hyper Screen Icon (ICW)", "ICW - Windows Hyper Screen Icon (*.ivw)|*.icw|", nullptr, nullptr},
    {"OS2", "OS2 Bitmap (OS2,BMP)", "OS2 - OS2 Bitmap (*.os2)|*.os2|", LoadBmpFile, GetBmpInfo},
    {"DIB", "Windows Device-Independent Bitmap (DIB)", "DIB - Device-independent bitmap (*.dib)|*.dib|",
     LoadBmpFile, GetBmpInfo},
    {"CLP", "Windows Clipboard (CLP)", "CLP - Windows Clipboard (*.clp)|*.clp|", nullptr, nullptr},
    {"IFF", "Interchange File Format (IFF)", "IFF - Interchange File Format (*.iff)|*.iff|", nullptr, nullptr},
    {"LBM", "Interleaved Bitmap (LBM)", "LBM - Interleaved Bitmap (*.lbm)|*.lbm|", nullptr, nullptr},
    {"MAC", "MacPaint (MAC)", "MAC - MacPaint (*.mac)|*.mac|", nullptr, nullptr},
    {"PBM", "Portable Bitmap (PBM)", "PBM - Portable Bitmap (*.pbm)|*.pbm|", nullptr, nullptr},
    {"PGM", "Portable Graymap (PGM)", "PGM - Portable Graymap (*.pgm)|*.pgm|", nullptr, nullptr},
    {"PPM", "Portable Pixelmap (PPM)", "PPM - Portable Pixelmap (*.ppm)|*.ppm|", nullptr, nullptr},
    {"PSD", "Adobe Photoshop (PSD)", "PSD - Adobe Photoshop (*.psd)|*.psd|", nullptr, nullptr},
    {"EMF", "Enhanced MetaFile (EMF)", "EMF - Enhanced MetaFile (*.emf)|*.emf|", nullptr, nullptr},
    {"CUT", "Dr. Halo (CUT)", "CUT - Dr. Halo (*.cut)|*.cut|", nullptr, nullptr},
    {"BAD", "Unknown Format (?)", "", nullptr, nullptr},
    {"", "", "", nullptr, nullptr},
};

const char kAllPicturesFilter[] =
    "Pictures|*.rle;*.bmp;*.pcx;*.gif;*.tif;*.tiff;*.jpg;*.jpeg;*.wmf;*.ico;*.icw;*.os2;*.dib;*.tga;*.targa;"
    "*.ovc;*.ovs;*.png;*.clp;*.iff;*.lbm;*.mac;*.pbm;*.pgm;*.ppm;*.psd;*.emf;*.cut|";
const char kSystemPicturesFilter[] = "Windows System Pictures (*.sys)|*.sys|";
// Ends in two bars where the other filters end in one. The double bar closes a filter list, so
// this text belongs last when filters are joined.
const char kAllFilesFilter[] = "All Files (*.*)|*.*||";

const FormatEntry* FindFormatByExtension(const char* extension) {
  if (extension == nullptr) return nullptr;
  // Compares the row's word alone, not the patterns in its filter: "jpg" finds row 5, while "jpeg"
  // finds nothing. The word "bad" matches row 25 and so does not give null.
  for (int id = 0; id < kFormatCount; ++id)
    if (platform::EqualsNoCase(kFormatTable[id].ext, extension)) return &kFormatTable[id];
  return nullptr;
}

const char* GetFormatName(const char* word) {
  const FormatEntry* entry = FindFormatByExtension(word);
  // A null word also ends here, since the lookup returns null for it. The result points to
  // constant text that the caller must not free.
  return entry ? entry->name : "Unknown Format";
}

void StoreFormatName(char* name, const char* text) {
  if (name == nullptr) return;
  // Pads with zeros up to 255 characters, so the buffer must hold 256 even for a short name. A
  // longer text is cut, and the next line ends it.
  std::strncpy(name, text, 255);
  name[255] = '\0';
}
