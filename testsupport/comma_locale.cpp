/*
 * Compiles the German locale on first use, then lets an object switch the C library to it and
 * prove the switch with a formatted number.
 */
#include "testsupport/comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "testsupport/temp_folder.h"

namespace testsupport {
namespace {

constexpr const char* kLocaleName = "de_DE.UTF-8";

const TempFolder& LocaleFolder() {
  // A throw inside the lambda leaves the static unset, so the next call builds again; after a
  // success the folder stays until the process exits.
  static const std::unique_ptr<TempFolder> folder = [] {
    auto made = std::make_unique<TempFolder>();
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + made->File(kLocaleName) + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("localedef cannot build de_DE.UTF-8 (Debian package 'locales' missing?)");
    return made;
  }();
  return *folder;
}

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() {
  // Must come before setlocale, which searches LOCPATH for the compiled locale.
  setenv("LOCPATH", LocaleFolder().Path().c_str(), 1);
  if (std::setlocale(LC_ALL, kLocaleName) == nullptr) throw std::runtime_error("cannot set de_DE.UTF-8");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  if (std::string(text) != "0,5") throw std::runtime_error("de_DE.UTF-8 does not use a decimal comma");
}

CommaDecimalLocale::~CommaDecimalLocale() {
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

}  // namespace testsupport
