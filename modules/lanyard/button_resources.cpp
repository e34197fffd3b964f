/*
 * Matches the id against the one built-in sample and decodes it on each call.
 */
#include "modules/lanyard/button_resources.h"

#include "picture/picture.h"
#include "picture/tga_resource.h"

std::unique_ptr<CPicture> LoadTgaResource(int id) {
  return id == kButtonSampleResource ? DecodeTga(kButtonSample, kButtonSampleSize) : nullptr;
}
