// The formats the format converter exports and their export options: a colour depth (`BPP`) and a mode
// (`Mode`) kept as module settings in the section named by the format word.
#pragma once

#include <string>

// Format indexes, the parameter of the module's commands.
enum AlembicFormat {
  kAlembicClp = 0,
  kAlembicIff,
  kAlembicLbm,
  kAlembicMac,
  kAlembicPbm,
  kAlembicPgm,
  kAlembicPpm,
  kAlembicPsd,
  kAlembicWmf,
  kAlembicEmf,
  kAlembicCut,
  kAlembicFormatCount
};

inline constexpr const char* kAlembicModuleName = "Brelix Alembic";

// The option record the writers take: options[kOptionBpp] and options[kOptionMode].
inline constexpr int kOptionBpp = 0;
inline constexpr int kOptionMode = 1;
// Modes of IFF, LBM and PSD, and of PBM, PGM and PPM.
inline constexpr int kModeCompressed = 2;
inline constexpr int kModeUncompressed = 3;
inline constexpr int kModeAscii = 0;
inline constexpr int kModeBinary = 1;

// "CLP", "IFF", ... "CUT"; null outside the formats.
const char* AlembicFormatWord(int format);
// IFF, LBM, PBM, PGM, PPM and PSD have export options; the others none.
bool AlembicHasOptions(int format);
// The settings section of a format's options, below the product key: "Plug-ins\Brelix Alembic\<word>".
std::string AlembicOptionsSection(int format);

// With read set, fills the options from the format's section, each missing value giving its default (a
// stored text that is not a number reads as 0); otherwise stores them. Formats without options read and
// store nothing and answer 0; else 1.
int AlembicFormatOptions(int format, int options[2], int read);
