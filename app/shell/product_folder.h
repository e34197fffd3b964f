// Where the suite lives: the product folder derived from the program's own path, and the help,
// on-line help and companion-runtime settings that start-up repairs from it.
#pragma once

#include <functional>
#include <string>

#include "vyx/help_opener.h"

// The program inside the product folder.
inline constexpr const char* kProgramRelativePath = "programs/orvexky";
inline constexpr const char* kGreltKey = "Software\\Brelix\\Grelt\\";
inline constexpr const char* kGreltValue = "Grelt2";

// The product folder of a program at `programPath`: the parent of the program's own folder, ended by
// '/' ("/opt/ovx/programs/orvexky" gives "/opt/ovx/").
std::string DeriveProductDir(const std::string& programPath);

// The stored folder when "<stored>programs/orvexky" is an existing file, else the derived one.
std::string ResolveProductDir(const std::string& stored, const std::string& programPath,
                              const std::function<bool(const std::string&)>& isFile);

// The start-up repairs, each reading and writing the product key's values:
// OrvexKyDir from the program path (answers the folder in force);
std::string RepairProductDir(const std::string& programPath);
// the companion runtime's library when the stored one is missing and the product folder holds one;
void RepairCompanionRuntimePath(const std::string& productDir);
// HelpDir when it names no folder (answers the help folder in force);
std::string RepairHelpDir(const std::string& productDir);
// HttpDir when empty (answers the on-line help base).
std::string RepairHttpDir();
