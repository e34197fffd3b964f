/*
 * Finds embedded artwork by id and decodes it anew on each call, keeping no cache. Both loaders
 * share Find, and a missing id gives a null result.
 */
#include "app/shell/program_resources.h"

#include "picture/picture.h"
#include "picture/tga_resource.h"
#include "vyx/picture_bitmap.h"

namespace {

const EmbeddedResource* Find(int id) {
  for (const EmbeddedResource& resource : ProgramResources())
    if (resource.id == id) return &resource;
  return nullptr;
}

}  // namespace

std::unique_ptr<CPicture> LoadProgramTga(int id) {
  const EmbeddedResource* resource = Find(id);
  if (resource == nullptr || resource->type != EmbeddedResourceType::kTarga) return nullptr;
  return DecodeTga(resource->data, resource->size);
}

QImage LoadProgramImage(int id) {
  const EmbeddedResource* resource = Find(id);
  if (resource == nullptr) return {};
  if (resource->type == EmbeddedResourceType::kBitmap)
    return QImage::fromData(resource->data, static_cast<int>(resource->size), "BMP");
  // Whatever is not a bitmap goes through the Targa decoder, and a failed decode ends as a null
  // image, as a missing id does.
  const std::unique_ptr<CPicture> picture = DecodeTga(resource->data, resource->size);
  return picture ? PictureToAlphaImage(picture.get()) : QImage();
}
