/*
 * Runs the install step of each program part in a fixed order, from the add-on host to the
 * information windows. Main calls it once the Qt application exists and before it constructs
 * COrvexKyApp.
 */
#include "app/program/program_parts.h"

#include "app/program/addon_host.h"
#include "app/documents/catalog_documents.h"
#include "app/documents/drawing_tools.h"
#include "app/program/info_windows.h"
#include "app/documents/palette_windows.h"
#include "app/documents/picture_dialogs.h"
#include "app/documents/picture_document_host.h"
#include "app/documents/picture_documents.h"
#include "app/documents/tool_option_windows.h"

void InstallProgramParts() {
  InstallAddonHost();
  InstallPictureDocuments();
  InstallPictureDocumentHost();
  InstallPictureDialogs();
  InstallCatalogDocuments();
  InstallToolOptionWindows();
  InstallPaletteWindows();
  InstallDrawingTools();
  InstallInfoWindows();
}
