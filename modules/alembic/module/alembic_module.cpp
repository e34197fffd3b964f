// The format converter's exported record, its init and its exit.
#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/alembic/alembic_options.h"
#include "modules/alembic/module/alembic_commands.h"

namespace {

// The leading blanks keep the topics in this order in the registry.
const ModuleHelpTopic kAlembicTopics[] = {
    {" 1. Table Of Content", kAlembicHelpFile, 0, "plug-ins/alembic/clp.htm"},
    {" 2. CLP - Windows Clipboard", kAlembicHelpFile, 0, "plug-ins/alembic/clp.htm"},
    {" 3. CUT - Dr. Halo", kAlembicHelpFile, 1, "plug-ins/alembic/cut.htm"},
    {" 4. EMF - Enhanced MetaFile", kAlembicHelpFile, 2, "plug-ins/alembic/emf.htm"},
    {" 5. IFF - Interchange File Format", kAlembicHelpFile, 3, "plug-ins/alembic/iff.htm"},
    {" 6. LBM - Interleaved Bitmap", kAlembicHelpFile, 4, "plug-ins/alembic/lbm.htm"},
    {" 7. MAC - MacPaint", kAlembicHelpFile, 5, "plug-ins/alembic/mac.htm"},
    {" 8. PBM - Portable BitMap", kAlembicHelpFile, 6, "plug-ins/alembic/pbm.htm"},
    {" 9. PGM - Portable Gray Map", kAlembicHelpFile, 7, "plug-ins/alembic/pgm.htm"},
    {"10. PPM - Portable Pixel Map", kAlembicHelpFile, 8, "plug-ins/alembic/ppm.htm"},
    {"11. PSD - Adobe Photoshop", kAlembicHelpFile, 9, "plug-ins/alembic/psd.htm"},
    {"12. WMF - Windows MetaFile", kAlembicHelpFile, 10, "plug-ins/alembic/wmf.htm"},
};

// The result of RunModuleInit is handed back unchanged. The topics have static storage and outlive
// the call.
int AlembicModuleInit() { return RunModuleInit({kAlembicModuleName, 16, kAlembicTopics}); }

// There is nothing to release, as the tables above and below are static; the function fills the
// exit place of the module record.
void AlembicModuleExit() {}

// One loader and one saver of a format, in format-index order.
#define ALEMBIC_COMMAND(kind, entry)                                  \
  {"CLP - Windows Clipboard", kind, entry, kAlembicClp},               \
  {"IFF - Interchange File Format (AMIGA/ST)", kind, entry, kAlembicIff}, \
  {"LBM - Interleaved Bitmap (Deluxe Paint)", kind, entry, kAlembicLbm},  \
  {"MAC - MacPaint", kind, entry, kAlembicMac},                        \
  {"PBM - Portable Bitmap", kind, entry, kAlembicPbm},                 \
  {"PGM - Portable Graymap", kind, entry, kAlembicPgm},                \
  {"PPM - Portable Pixelmap", kind, entry, kAlembicPpm},               \
  {"PSD - Adobe Photoshop", kind, entry, kAlembicPsd},                 \
  {"WMF - Windows MetaFile", kind, entry, kAlembicWmf},                \
  {"EMF - Enhanced MetaFile", kind, entry, kAlembicEmf},               \
  {"CUT - Dr. Halo", kind, entry, kAlembicCut}

// The macro lays out the eleven formats twice, first as loaders and then as savers, with the same
// texts, so the kind and the entry are what tell the two rows of a format apart. The record below
// passes on no count, and the row with the null name closes the list. A new format needs a row in
// the macro and one in each of the format-indexed tables behind the entries.
const ModuleCommand kAlembicCommands[] = {
    ALEMBIC_COMMAND(kCommandLoader, AlembicImportEntry),
    ALEMBIC_COMMAND(kCommandSaver, AlembicExportEntry),
    {nullptr, 0, nullptr, 0},
};

#undef ALEMBIC_COMMAND

}  // namespace

// Ties the name, the init, the exit and the command list together, and so comes after all of them.
// It stands outside the unnamed namespace, whose names cannot be reached from elsewhere. The name
// is the same constant that the init passes on, which keeps the two in step.
OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kAlembicModuleName, 1, 0, "Brelix Alembic For Orvex Ky", AlembicModuleInit, AlembicModuleExit,
    kAlembicCommands};
