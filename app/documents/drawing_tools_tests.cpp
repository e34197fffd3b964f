#include "app/documents/drawing_tools.h"

#include <gtest/gtest.h>

#include "app/shell/program_resources.h"
#include "engine/brush_library_list.h"
#include "picture/picture.h"

namespace {

// The built-in Cornucopia brush takes its thumbnail from the program's own pictures.
TEST(DrawingTools, CornucopiaThumbnailComesFromTheProgramsPictures) {
  SetProgramTgaLoader(LoadProgramTga);
  BrushLibraryList list;
  const CPicture* thumbnail = list.Thumbnail(13);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->GetWidth(), 16);
  EXPECT_EQ(thumbnail->GetHeight(), 16);
  SetProgramTgaLoader(nullptr);
  BrushLibraryList without;
  EXPECT_EQ(without.Thumbnail(13), nullptr);
}

}  // namespace
