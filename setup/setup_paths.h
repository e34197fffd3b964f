// Paths as the setup builds them: joining script texts (which may use '\') to folders, and checking that a
// relative name from a script or an archive stays inside the folder it is meant for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text with every `from` turned into `to`.
std::string ReplaceChar(std::string text, char from, char to);

// The folder joined with the name, '\' in the name read as '/', with exactly one '/' between them.
std::string JoinSetupPath(const std::string& folder, std::string_view name);
// The text before the last '/' (empty without one), and the text after it.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The components of a relative name split on '/' and '\', or nothing when the name is empty, absolute,
// starts with a drive ("C:"), or holds an empty, "." or ".." component or a control character (which of
// these in `why`, when asked for).
std::optional<std::vector<std::string>> PlainComponents(std::string_view name, std::string* why = nullptr);

// The base's canonical path joined with a relative name of plain components, when the result still lies
// under the base once every link on the way is resolved; nothing otherwise (the base itself need not exist).
std::optional<std::string> ResolveUnder(const std::string& base, std::string_view name);

// True when the path lies below the folder (both absolute texts, compared as they are).
bool IsUnderFolder(const std::string& path, const std::string& folder);

// The text with every control character shown as '?', for messages of one line.
std::string PrintableText(std::string text);

// True when the text holds a carriage return or a line feed.
bool HoldsLineBreak(std::string_view text);
