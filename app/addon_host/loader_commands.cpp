#include "app/addon_host/loader_commands.h"

#include "app/addon_host/module_call.h"
#include "docview/document_files.h"

int RunLoaderCommand(CModuleCommand& command, bool addToRecent) {
  const std::string filter = ModuleFilterText(command);
  if (!filter.empty()) return LoadFilesWithFilter(filter + "All Files (*.*)|*.*||", "", addToRecent);
  ModulePictureResult made = RunGeneratorCommand(command);
  FileLayer().cancelled = made.cancelled;
  if (made.picture == nullptr) return made.cancelled ? -1 : 0;
  return CreatePictureDocument(made.picture.get(), false);
}
