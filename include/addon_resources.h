// The pictures an add-on carries for the host (brush thumbnails): a table the add-on exports as
// `ovxResourceBloc`, each row a resource id, its type and its bytes, ended by a row whose data pointer is
// null. The host reads the rows while the add-on is loaded and copies what it keeps.
#ifndef ORVEX_INCLUDE_ADDON_RESOURCES_H
#define ORVEX_INCLUDE_ADDON_RESOURCES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Resource types (`type`).
enum {
  kAddonResourceTga = 2  // Targa data: 24 or 32 bits, uncompressed or run-length coded
};

typedef struct AddonResource {
  int32_t id;
  int32_t type;
  const uint8_t* data;
  uint32_t size;
} AddonResource;

#ifdef __cplusplus
}

static_assert(offsetof(AddonResource, data) == 8 && sizeof(AddonResource) == 24, "AddonResource layout");
#endif

#endif
