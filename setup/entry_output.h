// Writing a file below a target folder without ever leaving it: every folder on the way is created or
// opened relative to its parent without following symbolic links, and the content goes to a temporary
// file in its folder that is renamed into place only once it is complete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "setup/file_identity.h"

// Fills the temporary file open for writing; false with a reason to abandon it.
using FillFile = std::function<bool(int fd, std::string* reason)>;

// Creates target/components[0]/.../components[n-1] with the permission bits given. The components must
// be plain names (no "", "." or ".."). False with the reason when a folder on the way cannot be made, a
// link or a file stands where a folder should be, the final name leads to the kept file, or the content
// cannot be written; nothing is left behind then but the folders made.
bool WriteFileUnder(const std::string& targetFolder, const std::vector<std::string>& components, unsigned mode,
                    const FillFile& fill, std::string* reason, const std::optional<FileIdentity>& kept = std::nullopt);
