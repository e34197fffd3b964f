/*
 * Finds a flame by its number in the built-in table and decodes it afresh on each call.
 */
#include "brushes/emberly/flame_resources.h"

#include "picture/picture.h"
#include "picture/tga_resource.h"

std::unique_ptr<CPicture> LoadTgaResource(int id) {
  for (const FlameResource& resource : kFlameResources)
    if (resource.id == id) return DecodeTga(resource.data, resource.size);
  return nullptr;
}
