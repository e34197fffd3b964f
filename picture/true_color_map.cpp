/*
 * Computes the pixels of the colour map and moves its settings to and from files. Build checks the
 * settings, sizes the picture and fills it in 16.16 fixed point; changing the settings alters no
 * pixel until Build runs again. The file functions place the settings block behind a 30-byte
 * header, and reading applies the same validity check as Build. The dialog functions wrap them
 * with a file choice, an error message and a remembered folder.
 */
#include "picture/true_color_map.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/byte_order.h"
#include "picture/file_helpers.h"
#include "picture/safe_file.h"
#include "picture/settings.h"
#include "platform/file_handle.h"
#include "platform/ui_hooks.h"

namespace {

constexpr int kStripColumns = 32;
constexpr int kSettingsSize = sizeof(TrueColorMapSettings);
constexpr const char* kSelectorsSection = "Selectors";
constexpr const char* kFilter = "Orvex Ky True Color Map (*.tcm)|*.tcm|All Files (*.*)|*.*||";

// The default size 64 gives 6 * 64 + 32 = 416 columns; a strip value other than 1 gives 384.
int MapWidth(const TrueColorMapSettings& s) { return 6 * s.size + (s.strip == 1 ? kStripColumns : 0); }

// Walks the block as consecutive 32-bit values from its first member, so the order of the members
// is the order in the file. Moving or adding a member changes the format, and DecodeSettings must
// stay its mirror image.
void EncodeSettings(const TrueColorMapSettings& settings, uint8_t* out) {
  const int32_t* values = &settings.size;
  for (int i = 0; i < kSettingsSize / 4; ++i) WriteLe32(out + 4 * i, static_cast<uint32_t>(values[i]));
}

void DecodeSettings(const uint8_t* in, TrueColorMapSettings* settings) {
  int32_t* values = &settings->size;
  for (int i = 0; i < kSettingsSize / 4; ++i) values[i] = static_cast<int32_t>(ReadLe32(in + 4 * i));
}

}  // namespace

bool IsValidTrueColorMapSettings(const TrueColorMapSettings& s) {
  if (s.size < kMinTrueColorMapSize || s.size > kMaxTrueColorMapSize) return false;
  const int32_t* colours = &s.keys[0][0];
  // The 24 values are the 21 key components and the 3 of the shade, which must directly follow the
  // keys.
  for (int i = 0; i < 7 * 3 + 3; ++i)
    if (colours[i] < 0 || colours[i] > 255) return false;
  return true;
}

CTrueColorMap::CTrueColorMap() { Build(); }

void CTrueColorMap::Reset() {
  settings_ = TrueColorMapSettings{};
  Build();
}

int CTrueColorMap::Build() {
  // Checked before Create, so refused settings leave the former picture in place.
  if (!IsValidTrueColorMapSettings(settings_)) return 0;
  platform::WaitCursorScope wait;
  const TrueColorMapSettings& s = settings_;
  const int n = s.size, width = MapWidth(s), ramps = 6 * n;
  if (!Create(width, n)) return 0;
  // The row that shows the pure key colours. A size of at least 2 keeps this divisor from being 0.
  const int g = n / 2;
  int32_t shade[3];
  for (int c = 0; c < 3; ++c) shade[c] = s.shade[c] * 65536;
  for (int i = 0; i < n; ++i) {
    uint8_t* row = GetRow(i);
    for (int j = 0; j < width; ++j) {
      int32_t rgb[3];
      if (j < ramps) {
        // With n = 64, column 70 lies in ramp 1 at offset 6. The last ramp, 5, ends at key 6.
        const int k = j / n, h = j - k * n;
        for (int c = 0; c < 3; ++c) {
          int32_t a = s.keys[k][c] * 65536, b = s.keys[k + 1][c] * 65536;
          if (s.shading) {
            // Rows above g go from the shade to the key colour; the others go from the key towards
            // black, as g - i is 0 or negative there. With n = 64, a component of 255 is 255 in
            // row 32, 127 in row 48 and 7 in row 63.
            if (i < g) {
              a = shade[c] + ((a - shade[c]) / g) * i;
              b = shade[c] + ((b - shade[c]) / g) * i;
            } else {
              a = a + (a / g) * (g - i);
              b = b + (b / g) * (g - i);
            }
          }
          // h stops at n - 1, so a ramp never quite reaches its second key; the next ramp starts
          // with it. From 0 to 255 over 64 columns, column 32 gives 127 and column 63 gives 251.
          rgb[c] = (a + ((b - a) / n) * h) / 65536;
        }
      } else {
        // The strip's shade component is the plain 0..255 value.
        for (int c = 0; c < 3; ++c) rgb[c] = ((s.shade[c] * 65536 / n) * (n - i)) / 65536;
      }
      row[3 * j] = static_cast<uint8_t>(rgb[2]);
      row[3 * j + 1] = static_cast<uint8_t>(rgb[1]);
      row[3 * j + 2] = static_cast<uint8_t>(rgb[0]);
    }
  }
  return 1;
}

int WriteTrueColorMapFile(const std::string& path, const TrueColorMapSettings& settings) {
  // Zeroed first, so the bytes between the magic and the version, and the word at 28 that the
  // reader tests, are 0.
  uint8_t bytes[kTrueColorMapHeaderSize + kSettingsSize] = {};
  std::memcpy(bytes, kTrueColorMapMagic, std::strlen(kTrueColorMapMagic) + 1);
  WriteLe16(bytes + 26, 1);
  EncodeSettings(settings, bytes + kTrueColorMapHeaderSize);
  CSafeFileWriter file(path);
  // Commit is reached only after a complete write.
  return file.Write(bytes, sizeof bytes) && file.Commit() ? 1 : 0;
}

int ReadTrueColorMapFile(const std::string& path, TrueColorMapSettings* settings) {
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file || settings == nullptr) return 0;
  uint8_t bytes[kTrueColorMapHeaderSize + kSettingsSize];
  if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) return 0;
  // The comparison includes the terminating zero, so a longer text that merely begins with the
  // magic is refused.
  if (std::memcmp(bytes, kTrueColorMapMagic, std::strlen(kTrueColorMapMagic) + 1) != 0) return 0;
  // Both words are compared as signed: versions 0 and 0xFFFF (-1) pass, 2 does not.
  if (static_cast<int16_t>(ReadLe16(bytes + 26)) > 1 || static_cast<int16_t>(ReadLe16(bytes + 28)) > 0) return 0;
  TrueColorMapSettings read;
  DecodeSettings(bytes + kTrueColorMapHeaderSize, &read);
  if (!IsValidTrueColorMapSettings(read)) return 0;
  *settings = read;
  return 1;
}

namespace {

void ShowError(const char* pattern, const std::string& path) {
  const std::string name = FindFileName(path);
  // The two characters of %s are counted as well, so the text fits with room to spare for a
  // pattern with one placeholder.
  std::vector<char> text(std::strlen(pattern) + name.size() + 1);
  std::snprintf(text.data(), text.size(), pattern, name.c_str());
  platform::Ui().MessageBox("Orvex Ky - Error", text.data(), false, true, false);
}

}  // namespace

int LoadTrueColorMapWithDialog(TrueColorMapSettings* settings) {
  const std::string folder = ReadSettingString(kSelectorsSection, "TCMOpenDir", "");
  const std::vector<std::string> paths =
      platform::Ui().ShowOpenDialog(folder, "", "Orvex Ky - Open True Color Map File", "TCM", kFilter);
  if (paths.empty() || paths[0].empty()) return 0;
  if (!ReadTrueColorMapFile(paths[0], settings)) {
    ShowError("\"%s\" isn't a valid True Color Map file or isn't supported by the current version of Orvex Ky",
              paths[0]);
    return 0;
  }
  // Reached only after a successful read, so a cancelled or failed attempt keeps the remembered
  // folder.
  WriteSettingString(kSelectorsSection, "TCMOpenDir", ExtractFolder(paths[0], false));
  return 1;
}

int SaveTrueColorMapWithDialog(const TrueColorMapSettings& settings) {
  const std::string folder = ReadSettingString(kSelectorsSection, "TCMSaveDir", "");
  const std::string path =
      platform::Ui().ShowSaveDialog(folder, "", "Orvex Ky - Save True Color Map File", "TCM", kFilter);
  if (path.empty()) return 0;
  if (!WriteTrueColorMapFile(path, settings)) {
    ShowError("An error occured during saving file \"%s\"", path);
    return 0;
  }
  WriteSettingString(kSelectorsSection, "TCMSaveDir", ExtractFolder(path, false));
  return 1;
}
