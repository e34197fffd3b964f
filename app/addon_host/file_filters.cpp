/*
 * Joins the filter texts of the loader and saver commands in the module list into one open and one
 * save string. Commands that answer an empty text are left out. TheFileFilters builds the result
 * on first use and keeps it until ForgetFileFilters, which has to run before the list is freed
 * because savers holds plain pointers to its commands.
 */
#include "app/addon_host/file_filters.h"

#include <algorithm>
#include <optional>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"

FileFilters BuildFileFilters() {
  std::vector<std::string> openEntries;
  std::string patterns;
  std::vector<std::pair<std::string, CModuleCommand*>> saveEntries;
  for (const auto& record : ModuleList()) {
    for (const auto& command : record->commands) {
      if (command->Kind() == kCommandLoader) {
        const std::string text = ModuleFilterText(*command);
        if (text.empty()) continue;
        openEntries.push_back(text);
        const size_t bar = text.find('|');
        if (bar == std::string::npos) continue;
        // From "X (*.x)|*.x|" this takes "*.x|"; the closing bar is then dropped so that the
        // patterns can be joined with semicolons.
        std::string pattern = text.substr(bar + 1);
        if (!pattern.empty() && pattern.back() == '|') pattern.pop_back();
        if (!patterns.empty()) patterns += ';';
        patterns += pattern;
      }
    }
  }
  for (const auto& record : ModuleList()) {
    for (const auto& command : record->commands) {
      if (command->Kind() != kCommandSaver) continue;
      const std::string text = ModuleFilterText(*command);
      if (!text.empty()) saveEntries.emplace_back(text, command.get());
    }
  }
  openEntries.push_back("OVC - Orvex Ky Composition (*.ovc)|*.ovc|");
  openEntries.push_back("OVS - Orvex Ky Sprite (*.ovs)|*.ovs|");
  std::sort(openEntries.begin(), openEntries.end());
  // Text and command are sorted as a pair, so savers[i] still belongs to entry i of the save
  // filter; equal texts keep the module order.
  std::stable_sort(saveEntries.begin(), saveEntries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  FileFilters filters;
  filters.open = "All Supported Formats|" + patterns + (patterns.empty() ? "" : ";") + "*.ovc;*.ovs|";
  for (const std::string& entry : openEntries) filters.open += entry;
  filters.open += "All Files (*.*)|*.*||";
  for (const auto& [text, command] : saveEntries) {
    filters.save += text;
    filters.savers.push_back(command);
  }
  filters.save += "||";
  return filters;
}

namespace {
std::optional<FileFilters>& CachedFilters() {
  static std::optional<FileFilters> filters;
  return filters;
}
}  // namespace

const FileFilters& TheFileFilters() {
  if (!CachedFilters()) CachedFilters() = BuildFileFilters();
  return *CachedFilters();
}

void ForgetFileFilters() { CachedFilters().reset(); }
