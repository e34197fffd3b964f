// Marks an entry point that a shared object of the suite exports. Everything else is built with hidden
// visibility, so the code each library compiles in keeps its own state.
#ifndef ORVEX_INCLUDE_ADDON_EXPORT_H
#define ORVEX_INCLUDE_ADDON_EXPORT_H

#ifdef __cplusplus
#define OVX_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define OVX_EXPORT __attribute__((visibility("default")))
#endif

#endif
