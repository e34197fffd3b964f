/*
 * Gathers the installers of the program's separate parts behind one call, run in a fixed order.
 */
#include "app/program_parts.h"

#include "app/addon_host.h"
#include "app/catalog_documents.h"
#include "app/drawing_tools.h"
#include "app/info_windows.h"
#include "app/palette_windows.h"
#include "app/picture_documents.h"
#include "app/tool_option_windows.h"

// The screenshot tour calls this once, after constructing COrvexKyApplication and before
// COrvexKyApp and its InitInstance.
void InstallProgramParts() {
  InstallAddonHost();
  InstallPictureDocuments();
  InstallCatalogDocuments();
  InstallToolOptionWindows();
  InstallPaletteWindows();
  InstallDrawingTools();
  InstallInfoWindows();
}
