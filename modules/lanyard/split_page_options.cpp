/*
 * Moves the split page options between the module settings, the options record and the request for
 * the page generator. Reading fills each field from its setting or default and then validates the
 * whole record, so damaged settings come out in range. Writing stores the record as it stands. Of
 * the image options only the format makes the trip through the settings.
 */
#include "modules/lanyard/split_page_options.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "modframe/module_settings.h"

namespace {

constexpr const char* kSection = "Options";
constexpr size_t kLongestText = 1023;

std::string TemporaryFolder() {
  // The overload with an error code does not throw; on an error the folder is /tmp.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : folder.string();
}

// Colours are stored as signed integers. The mask drops the top byte, so a stored -1 reads as
// 0xFFFFFF.
uint32_t ReadColor(const char* value, uint32_t defaultColor) {
  return static_cast<uint32_t>(ReadModuleSettingInt(kSection, value, static_cast<int>(defaultColor))) & 0xFFFFFF;
}

// Limits a text to 1023 bytes before it is stored; shorter texts pass unchanged.
std::string Cut(std::string text) {
  if (text.size() > kLongestText) text.resize(kLongestText);
  return text;
}

}  // namespace

// Sets no upper limits on lines and columns, since those depend on the picture, which is not known
// here.
int ValidateSplitPageOptions(SplitPageOptions* options) {
  options->lines = std::max(options->lines, 1);
  options->columns = std::max(options->columns, 1);
  options->cellSpacing = std::max(options->cellSpacing, 0);
  options->border = std::max(options->border, 0);
  return ValidateWebExportOptions(&options->image);
}

int ReadSplitPageOptions(SplitPageOptions* options) {
  options->prefix = ReadModuleSettingString(kSection, "Prefix", "");
  // The temporary string lives until the end of this statement, so its pointer holds for the whole
  // call.
  options->path = ReadModuleSettingString(kSection, "Path", TemporaryFolder().c_str());
  options->lines = ReadModuleSettingInt(kSection, "nLines", 3);
  options->columns = ReadModuleSettingInt(kSection, "nColumns", 3);
  // Starts the cell images from the defaults of the stored format, not from that format's own
  // settings section. An unknown format is turned into JPEG by the validation at the end.
  InitWebExportOptions(ReadModuleSettingInt(kSection, "HTMLFormat", kWebFormatJpeg), &options->image);
  options->cellSpacing = ReadModuleSettingInt(kSection, "CellSpacing", 0);
  options->border = ReadModuleSettingInt(kSection, "Border", 0);
  options->insertHtml = ReadModuleSettingInt(kSection, "bInsertHTML", 1);
  options->bgColor = ReadColor("BgColor", 0xFFFFFF);
  options->textColor = ReadColor("TextColor", 0);
  // With red in the low byte, 0xFF0000 is pure blue.
  options->linkColor = ReadColor("LinkColor", 0xFF0000);
  options->vLinkColor = ReadColor("VLinkColor", 0x800080);
  options->bgImage = ReadModuleSettingString(kSection, "BgImage", "");
  options->intelliTab = ReadModuleSettingInt(kSection, "bIntelliTab", 1);
  return ValidateSplitPageOptions(options);
}

// Does not validate: out-of-range numbers are stored as given and corrected by the next read. Only
// the three texts are shortened.
void WriteSplitPageOptions(const SplitPageOptions* options) {
  WriteModuleSettingString(kSection, "Prefix", Cut(options->prefix));
  WriteModuleSettingString(kSection, "Path", Cut(options->path));
  WriteModuleSettingInt(kSection, "nLines", options->lines);
  WriteModuleSettingInt(kSection, "nColumns", options->columns);
  WriteModuleSettingInt(kSection, "HTMLFormat", options->image.format);
  WriteModuleSettingInt(kSection, "CellSpacing", options->cellSpacing);
  WriteModuleSettingInt(kSection, "Border", options->border);
  WriteModuleSettingInt(kSection, "bInsertHTML", options->insertHtml);
  WriteModuleSettingInt(kSection, "BgColor", static_cast<int>(options->bgColor));
  WriteModuleSettingInt(kSection, "TextColor", static_cast<int>(options->textColor));
  WriteModuleSettingInt(kSection, "LinkColor", static_cast<int>(options->linkColor));
  WriteModuleSettingInt(kSection, "VLinkColor", static_cast<int>(options->vLinkColor));
  WriteModuleSettingString(kSection, "BgImage", Cut(options->bgImage));
  WriteModuleSettingInt(kSection, "bIntelliTab", options->intelliTab);
}

// Copies field by field. Resize size, own alpha, colour depth, grey, colour count and dithering of
// the image options have no place in the request and are left behind.
SplitPageRequest SplitRequestOf(const SplitPageOptions& options) {
  SplitPageRequest request;
  request.prefix = options.prefix;
  request.path = options.path;
  request.lines = options.lines;
  request.columns = options.columns;
  request.format = options.image.format;
  request.interlaced = options.image.interlaced;
  request.transparent = options.image.transparent;
  std::memcpy(request.transparentColor, options.image.transparentColor, 3);
  request.compression = options.image.compression;
  request.cellSpacing = options.cellSpacing;
  request.border = options.border;
  request.insertHtml = options.insertHtml;
  request.bgColor = options.bgColor;
  request.textColor = options.textColor;
  request.linkColor = options.linkColor;
  request.vLinkColor = options.vLinkColor;
  request.bgImage = options.bgImage;
  request.intelliTab = options.intelliTab;
  return request;
}
