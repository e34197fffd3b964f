/*
 * Maps format indexes to their words and keeps each format's depth and mode in the settings
 * section named by that word. AlembicHasOptions decides which formats take part, and
 * AlembicFormatOptions asks it before it builds a section or touches the caller's array.
 */
#include "modules/alembic/alembic_options.h"

#include "picture/settings.h"

namespace {

// Indexed by AlembicFormat, so the order must follow the enum. A new format without a word here
// would get a null entry.
constexpr const char* kFormatWords[kAlembicFormatCount] = {"CLP", "IFF", "LBM", "MAC", "PBM", "PGM",
                                                           "PPM", "PSD", "WMF", "EMF", "CUT"};

struct OptionDefaults {
  int bpp;
  int mode;
};

// Defaults of the formats with options; PBM's stored default depth 1 reduces to two colours before the
// writer makes its black and white picture.
OptionDefaults DefaultsOf(int format) {
  switch (format) {
    case kAlembicPbm: return {1, kModeAscii};
    case kAlembicPgm: return {8, kModeAscii};
    case kAlembicPpm: return {24, kModeAscii};
    // Serves IFF, LBM and PSD; formats without options are turned away before this is called.
    default: return {24, kModeCompressed};
  }
}

}  // namespace

const char* AlembicFormatWord(int format) {
  return format >= 0 && format < kAlembicFormatCount ? kFormatWords[format] : nullptr;
}

bool AlembicHasOptions(int format) {
  switch (format) {
    case kAlembicIff:
    case kAlembicLbm:
    case kAlembicPbm:
    case kAlembicPgm:
    case kAlembicPpm:
    case kAlembicPsd: return true;
    default: return false;
  }
}

std::string AlembicOptionsSection(int format) {
  // The word is null outside the formats and must not be appended then, so the index has to be
  // valid.
  return std::string("Plug-ins\\") + kAlembicModuleName + "\\" + AlembicFormatWord(format);
}

int AlembicFormatOptions(int format, int options[2], int read) {
  if (!AlembicHasOptions(format)) return 0;
  const std::string section = AlembicOptionsSection(format);
  if (read) {
    const OptionDefaults defaults = DefaultsOf(format);
    options[kOptionBpp] = ReadSettingInt(section, "BPP", defaults.bpp);
    options[kOptionMode] = ReadSettingInt(section, "Mode", defaults.mode);
  } else {
    // Stored as given, with no range check; ExportCopy tests the depth when it reads it.
    WriteSettingInt(section, "BPP", options[kOptionBpp]);
    WriteSettingInt(section, "Mode", options[kOptionMode]);
  }
  return 1;
}
