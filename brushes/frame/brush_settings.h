// Per-library settings of a brush library: text values under
// "Software\Brelix\OrvexKy\BrushLib\<library name>\<section>\" (the library key itself without a section).
#pragma once

#include <string>

// The library's name, its settings key below BrushLib; each library defines it.
extern const char* const kBrushLibraryName;

std::string ReadBrushSettingString(const char* section, const char* value, const std::string& defaultText);
int ReadBrushSettingInt(const char* section, const char* value, int defaultValue);
double ReadBrushSettingFloat(const char* section, const char* value, double defaultValue);
// The stored number brought into low..high; a stored value that is not a finite number reads as the default.
int ReadBrushSettingIntInRange(const char* section, const char* value, int defaultValue, int low, int high);
double ReadBrushSettingFloatInRange(const char* section, const char* value, double defaultValue, double low,
                                    double high);

void WriteBrushSettingString(const char* section, const char* value, const std::string& text);
void WriteBrushSettingInt(const char* section, const char* value, int number);
void WriteBrushSettingFloat(const char* section, const char* value, double number);
