/*
 * Turns one argument into a list of steps without carrying them out. The caller supplies the file
 * test, so the parsing itself touches no disk.
 */
#include "app/shell/command_line.h"

#include "platform/text_case.h"

std::vector<CommandStep> ParseCommandLine(const std::string& text,
                                          const std::function<bool(const std::string&)>& isFile) {
  std::vector<CommandStep> steps;
  if (text.empty()) return steps;
  if (platform::EqualsNoCase(text, "/NEWPICTURE")) steps.push_back({CommandAction::kNewPicture, {}});
  if (platform::EqualsNoCase(text, "/NEWCOMPOSITION")) steps.push_back({CommandAction::kNewComposition, {}});
  if (platform::EqualsNoCase(text, kPastePictureSwitch)) steps.push_back({CommandAction::kPastePicture, {}});
  // A switch doesn't return early: if a file of that very name exists, its open step follows the
  // switch's.
  if (!isFile(text)) return steps;
  const size_t slash = text.find_last_of('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  // "/pics/orvexky.ovb" yields the folder "/pics/", and a bare "orvexky.ovb" yields "./".
  if (platform::EqualsNoCase(name, kCatalogFileName))
    steps.push_back({CommandAction::kShowFolderInCatalog, slash == std::string::npos ? "./" : text.substr(0, slash + 1)});
  else
    steps.push_back({CommandAction::kOpenFile, text});
  return steps;
}
