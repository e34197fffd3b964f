/*
 * Keeps one table from command id to handler and state rule, which menus, tool bars and keys can
 * share. The table has no lock, so calls must not overlap between threads.
 */
#include "app/shell/commands.h"

#include <map>

namespace {

// Built on first use, so registering during static initialisation works too.
std::map<int, CommandEntry>& Table() {
  static std::map<int, CommandEntry> table;
  return table;
}

}  // namespace

void RegisterCommand(int id, CommandEntry entry) { Table()[id] = std::move(entry); }

void UnregisterCommand(int id) { Table().erase(id); }

bool HasCommand(int id) { return Table().count(id) != 0; }

bool RunCommand(int id) {
  auto found = Table().find(id);
  if (found == Table().end() || !found->second.handler) return false;
  // A copy: the handler may replace its own entry.
  const std::function<void()> handler = found->second.handler;
  handler();
  return true;
}

CommandState QueryCommandState(int id) {
  auto found = Table().find(id);
  if (found == Table().end() || !found->second.handler) return {false, false};
  // With a handler but no rule, the default state applies: enabled and unchecked.
  return found->second.update ? found->second.update() : CommandState{};
}
