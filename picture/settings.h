// The suite's settings: text values under HKEY_CURRENT_USER "Software\Brelix\OrvexKy\<section>\".
//
// Numbers are stored as text ("%d", "%f" with six decimals, written and read the same in every locale).
// Every read replaces the token "%OrvexKyDir%" by the installation folder. An empty section names the
// product key itself.
#pragma once

#include <string>

// The product key, ended by its separator.
inline constexpr const char* kProductKey = "Software\\Brelix\\OrvexKy\\";
// The value of the product key that holds the installation folder.
inline constexpr const char* kProductDirValue = "OrvexKyDir";

// The key path of a section ("<product key>\<section>\").
std::string SettingSectionPath(const std::string& section);

// The stored text (the default when missing), with "%OrvexKyDir%" expanded.
std::string ReadSettingString(const std::string& section, const std::string& value, const std::string& defaultText);
// Reads the text as ReadSettingString does with the default's "%d" text and converts it as atoi does:
// a text that is not a number gives 0.
int ReadSettingInt(const std::string& section, const std::string& value, int defaultValue);
// The same number held to lower..upper: a stored number beyond the range, as an older version or a
// hand-edited settings file may leave, reads as the bound it passed.
int ReadSettingInt(const std::string& section, const std::string& value, int defaultValue, int lower, int upper);
// The same with the default's "%f" text, converted as atof does.
double ReadSettingFloat(const std::string& section, const std::string& value, double defaultValue);

void WriteSettingString(const std::string& section, const std::string& value, const std::string& text);
void WriteSettingInt(const std::string& section, const std::string& value, int number);
void WriteSettingFloat(const std::string& section, const std::string& value, double number);

// Deletes the section's key with all its values and sub-keys. An empty section deletes nothing (it would
// name every setting of the suite).
void DeleteSettingSection(const std::string& section);

// Replaces every "%OrvexKyDir%", in any case, by the installation folder (the product key's value
// OrvexKyDir with a '/' appended when it ends without a separator; "/" when it is missing). The folder is
// read again on every call.
void ExpandProductDir(std::string& text);
