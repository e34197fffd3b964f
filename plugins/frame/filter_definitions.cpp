/*
 * Turns a constant table into registered filters. RegisterFilterDefinitions stores the table in
 * file-wide state, and RegisterFilter hands each row number to SetUpDefinition, which looks the
 * row up and fills in the help page, parameters and options. The pointer must therefore stay set
 * until the last row is registered.
 */
#include "plugins/frame/filter_definitions.h"

#include <string>

namespace {

// The table being registered; registration runs one call at a time per library.
const FilterDefinition* gDefinitions = nullptr;
const char* gHelpFolder = "";

int SetUpDefinition(int row) {
  const FilterDefinition& definition = gDefinitions[row];
  const std::string page = std::string(gHelpFolder) + definition.page;
  SetHelpPage(page.c_str(), definition.topic);
  // Entries with slot 0 are passed over.
  for (const ParameterDefinition& p : definition.parameters)
    if (p.slot != 0) DefineParameter(p.slot, p.name, p.value, p.step, p.kind, nullptr);
  for (const OptionDefinition& o : definition.options)
    if (o.slot != 0) DefineOption(o.slot, o.name, o.value, o.group);
  return 1;
}

}  // namespace

int RegisterFilterDefinitions(const FilterDefinition* definitions, int count, const char* helpFolder) {
  gDefinitions = definitions;
  gHelpFolder = helpFolder;
  for (int row = 0; row < count; ++row)
    RegisterFilter(definitions[row].name, definitions[row].run, SetUpDefinition, row);
  gDefinitions = nullptr;
  return 1;
}
