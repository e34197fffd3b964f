// The filter plug-in host module's exported record: at init it builds the plug-in database and turns
// every filter found into a filter command of its own, which runs that plug-in on the current sprite or
// the active picture.
#include <cstring>
#include <string>
#include <vector>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/postern/filter_run.h"
#include "modules/postern/plugin_database.h"
#include "modules/postern/postern_dlg.h"
#include "picture/picture.h"
#include "picture/sprite.h"

namespace {

constexpr const char* kPosternName = "Brelix Postern";

const ModuleHelpTopic kPosternTopics[] = {
    {"1. Table Of Content", nullptr, 0, "plug-ins/postern/index.htm"},
    {"2. Presentation", nullptr, 0, "plug-ins/postern/presentation.htm"},
    {"3. Options Panel", nullptr, 0, "plug-ins/postern/panel.htm"},
    {"4. Directories", nullptr, 0, "plug-ins/postern/modifdir.htm"},
    {"5. Add Directory", nullptr, 0, "plug-ins/postern/adddir.htm"},
};

// The database lives while the module file is loaded; its settings are read then and written when it
// is unloaded.
struct ModuleState {
  ModuleState() { database.ReadSettings(); }
  ~ModuleState() { database.WriteSettings(); }
  PlugInDatabase database;
  std::vector<std::string> texts;  // the command rows' texts
  std::vector<ModuleCommand> commands;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

const uint8_t* HostColor(HostCall* call, uint32_t id) {
  return reinterpret_cast<const uint8_t*>(call->services(id, 0));
}

int FilterBody(HostCall* call) {
  CurrentHostCall = call;
  if (call->code == kCallOptions) return 1;  // the plug-in shows its own parameters when it runs
  if (call->code != kCallApply) return 0;
  int isSprite = 0;
  CPicture* target = GetFilterTarget(call, &isSprite, 0);
  if (target == nullptr) return 0;
  PlugInDatabase& database = State().database;
  if (call->param == 0 || call->param > State().texts.size()) return 0;
  const PlugInEntry* entry = database.FindEntryByCommandText(State().texts[call->param - 1]);
  if (entry == nullptr) return 0;
  CPicture work;
  if (work.Copy(target) == 0) return 0;
  RunContext().parent = nullptr;
  const auto* selection = reinterpret_cast<const CSelection*>(call->services(kServiceActiveSelection, 0));
  if (RunPlugInFilter(database, entry, &work, call->progress, HostColor(call, kServiceForeColor),
                      HostColor(call, kServiceBackColor), true, true, true, true, selection) == 0)
    return -1;
  const int written = isSprite ? WriteResultToSprite(static_cast<CSprite*>(target), &work, call)
                               : WriteResultToPicture(target, &work, call);
  return written == 1 ? 1 : -1;
}

int PanelBody(HostCall* call) {
  CurrentHostCall = call;
  if (call->code == kCallOptions) return 1;
  if (call->code != kCallApply) return 0;
  // Apply with nothing selected and nothing tested writes nothing: that counts as cancelled.
  CPosternDlg dialog(&State().database, call);
  return dialog.Run() == 1 && dialog.Applied() ? 1 : -1;
}

int PosternFilterEntry(HostCall* call) { return RunGuarded(call, FilterBody); }
int PosternPanelEntry(HostCall* call) { return RunGuarded(call, PanelBody); }

int PosternInit();
void PosternExit();

constexpr const char* kPanelText = "_Adobe Photoshop";
const ModuleCommand kPanelOnly[] = {{kPanelText, kCommandFilter, PosternPanelEntry, 0}, {nullptr, 0, nullptr, 0}};

}  // namespace

// Not const: init points it at the table of the filters found.
extern "C" {
__attribute__((visibility("default"))) ModuleHeader ovxHeaderBloc = {
    0, kPosternName, 0, 1, "Adobe Photoshop Emulator", PosternInit, PosternExit, kPanelOnly};
}

namespace {

int PosternInit() {
  CPicture::SetDefaultCreatorText(kPosternName);
  if (RunModuleInit({kPosternName, 8, kPosternTopics}) == 0) return 0;
  ModuleState& state = State();
  state.database.RebuildDatabase();
  state.texts.clear();
  const auto& sources = state.database.Sources();
  for (size_t s = 0; s < sources.size(); ++s)
    for (size_t c = 0; c < sources[s]->categories.size(); ++c)
      for (size_t e = 0; e < sources[s]->categories[c]->entries.size(); ++e) {
        std::string text = state.database.FormatCommandText(s, c, e);
        if (!text.empty()) state.texts.push_back(std::move(text));
      }
  state.commands.clear();
  state.commands.push_back({kPanelText, kCommandFilter, PosternPanelEntry, 0});
  for (size_t row = 0; row < state.texts.size(); ++row)
    state.commands.push_back({state.texts[row].c_str(), kCommandFilter, PosternFilterEntry, static_cast<uint32_t>(row + 1)});
  state.commands.push_back({nullptr, 0, nullptr, 0});
  RunContext().pickColor = PosternPickColor;
  ovxHeaderBloc.commands = state.commands.data();
  return 1;
}

void PosternExit() { State().database.SavePlugInFolders(); }

}  // namespace
