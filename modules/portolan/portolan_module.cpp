// The universal input/output module's exported record, its init and its exit.
#include <QMessageBox>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/portolan/grelt_bridge.h"
#include "modules/portolan/portolan_commands.h"
#include "picture/picture.h"

namespace {

// Where the message about a missing runtime sends the user.
constexpr const char* kDownloadAddress = "https://brelix.invalid/orvexky/";

const ModuleHelpTopic kPortolanTopics[] = {
    {"1. Table Of Content", "portolan.hlp", 0, "plug-ins/portolan/index.htm"},
    {"2. Loaders", "portolan.hlp", 2, "plug-ins/portolan/input.htm"},
    {"3. Savers", "portolan.hlp", 15, "plug-ins/portolan/output.htm"},
};

// Answers 0 only when RunModuleInit refuses. A bridge that does not start costs the user a message
// box, but the init still answers 1, so the host keeps the module and its commands.
int PortolanModuleInit() {
  CPicture::SetDefaultCreatorText(kPortolanName);
  if (!RunModuleInit({kPortolanName, 8, kPortolanTopics})) return 0;
  // The %OrvexKyDir% prefix is handed over unexpanded. The value is written anew on each init that
  // gets this far, so a change made to it by hand does not outlast the next start.
  WriteModuleSettingString(nullptr, kGreltValue, std::string("%OrvexKyDir%programs/") + kCompanionFileName);
  // Only an answer of exactly 1 counts as running; the flag is what the exit goes by later.
  PortolanBridgeRunning = StartGreltBridge() == 1;
  if (!PortolanBridgeRunning)
    QMessageBox::critical(nullptr, "Error Initializing Brelix Portolan",
                          QString("Almost one of the following files is missing : %1, %2. You can download these "
                                  "files from the Internet at : %3 (follow Orvex Ky).")
                              .arg(kRuntimeFileName, kCompanionFileName, kDownloadAddress));
  return 1;
}

// Stops the bridge only if the init started it, and clears the flag so that a second exit stops
// nothing twice.
void PortolanModuleExit() {
  if (PortolanBridgeRunning) StopGreltBridge();
  PortolanBridgeRunning = false;
}

// The last number of a row is the format id, which a loader and a saver may share: 0 is both the
// BMP loader and the BMP saver. A command is therefore found by kind and id together. The row with
// a null text ends the table and must stay last, since a walk over it stops there.
const ModuleCommand kPortolanCommands[] = {
    {"BMP - Windows bitmap", kCommandLoader, PortolanLoadPicture, 0},
    {"TGA - Truevision Targa", kCommandLoader, PortolanLoadPicture, 1},
    {"GIF - CompuServe Graphic Interchange Format", kCommandLoader, PortolanLoadPicture, 2},
    {"PCX - Zsoft PaintBrush", kCommandLoader, PortolanLoadPicture, 3},
    {"PNG - Portable Network Graphics", kCommandLoader, PortolanLoadPicture, 4},
    {"JPG - Join Photographic Expert Group", kCommandLoader, PortolanLoadPicture, 5},
    {"DIB - Windows Device-Independent Bitmap", kCommandLoader, PortolanLoadPicture, 14},
    {"OS2 - OS2 Bitmap", kCommandLoader, PortolanLoadPicture, 13},
    {"RLE - Windows compressed bitmap", kCommandLoader, PortolanLoadPicture, 8},
    {"TIF - Tagged Image File Format", kCommandLoader, PortolanLoadPicture, 9},
    {"WMF - Windows MetaFile", kCommandLoader, PortolanLoadThroughLibrary, 10},
    {"ICO - Windows Icon", kCommandLoader, PortolanLoadThroughLibrary, 11},
    {"ICW - Windows Hyper Screen Icon", kCommandLoader, PortolanLoadThroughLibrary, 12},
    {"BMP - Windows bitmap", kCommandSaver, PortolanSaveBmp, 0},
    {"PCX - Zsoft PaintBrush", kCommandSaver, PortolanSavePcx, 3},
    {"TGA - Truevision Targa", kCommandSaver, PortolanSaveTga, 1},
    {"JPG - Join Photographic Expert Group", kCommandSaver, PortolanSaveJpeg, 5},
    {"TIF - Tagged Image File Format", kCommandSaver, PortolanSaveTiff, 9},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// The host side finds this record by its exported name, so the name must not change. Init is to
// run before the commands are used, and exit after the last of them.
OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kPortolanName, 1, 1, "Brelix Universal Graphic Input/Output", PortolanModuleInit, PortolanModuleExit,
    kPortolanCommands};
