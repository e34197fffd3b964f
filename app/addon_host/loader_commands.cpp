/*
 * An empty filter text marks the command as a generator, whose picture becomes a new document; any
 * other text sends it to file loading.
 */
#include "app/addon_host/loader_commands.h"

#include "app/addon_host/module_call.h"
#include "dialogs/dialog_errors.h"
#include "docview/document_files.h"
#include "picture/picture_memory.h"

int RunLoaderCommand(CModuleCommand& command, bool addToRecent) {
  const std::string filter = ModuleFilterText(command);
  // The module's text must end in a bar, as "Mandrel File (*.mdz)|*.mdz|" does, for this pair to
  // join on.
  if (!filter.empty()) return LoadFilesWithFilter(filter + "All Files (*.*)|*.*||", "", addToRecent);
  PictureRefusalWatch refusals;
  ModulePictureResult made = RunGeneratorCommand(command);
  // Set on every generator run, so an earlier cancel does not linger.
  FileLayer().cancelled = made.cancelled;
  if (made.picture == nullptr) {
    if (refusals.Refused()) ShowOutOfMemory(refusals.Refused());
    return made.cancelled ? -1 : 0;
  }
  return CreatePictureDocument(std::move(*made.picture));
}
