// The universal module's command entries: loaders of the common formats (and, through the companion
// runtime's bridge, of icons, metafiles and the TIFF layouts the built-in reader refuses) and savers.
#pragma once

#include "include/host_call.h"

inline constexpr const char* kPortolanName = "Brelix Portolan";
inline constexpr const char* kPortolanHelpFile = "Portolan.hlp";

int PortolanLoadPicture(HostCall* call);
int PortolanLoadThroughLibrary(HostCall* call);
int PortolanSaveBmp(HostCall* call);
int PortolanSaveTga(HostCall* call);
int PortolanSavePcx(HostCall* call);
int PortolanSaveJpeg(HostCall* call);
int PortolanSaveTiff(HostCall* call);

// Set by the init when the bridge started; cleared by the exit.
extern bool PortolanBridgeRunning;
