// Start-up registration: at every start the program rewrites the registry lists that the explorer, the
// help opener and the module manager read (help topics, companion programs, web links, every add-on
// file found in "programs/" and "plugins/" of the product folder) and refreshes the file types of
// compositions and sprites. The other file types are registered or removed on demand.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The add-on files of a product folder, in the order they are registered: "*.brs", "*.ovp" and "*.rpf"
// of "programs/", then the same of "plugins/".
inline constexpr const char* kAddonPatterns[] = {"*.brs", "*.ovp", "*.rpf"};
enum AddonFolder { kProgramsFolder = 0, kPluginsFolder = 1 };

void RunStartupRegistration();
// Records each add-on file under "Plug-ins\" or "BrushLib\" with its path as "%OrvexKyDir%programs/<file>"
// or "%OrvexKyDir%plugins/<file>"; files that are no add-on are skipped.
void RegisterModuleFiles(const std::vector<std::string>& paths, AddonFolder folder);
// The .ovc and .ovs types and the .ovc "new file" command; nothing when the program file is missing.
void RegisterCompositionFileTypes();
// Registers (or, without `registerPictures`, removes) the picture types of the open filter's extensions,
// .bmp and .ico; the suite's seven own types are registered either way. With wantList, the registered
// extensions as ".ovb; .sel; .ovp; .rpf; .oip; .tcm; .brs; <picture extensions>"; nothing without it or
// when the program file is missing.
std::optional<std::string> RegisterFileTypes(bool registerPictures, bool wantList, const std::string& openFilter);

// The extensions of an open filter text ("Desc|*.a;*.b|Desc|*.c||"), each as ".a", in order; items that
// are no plain extension keep their star.
std::vector<std::string> OpenFilterExtensions(const std::string& openFilter);
// The program the file types open with: "<product folder>programs/orvexky".
std::string ProgramFilePath();
