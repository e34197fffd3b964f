/*
 * Runs DynamicLibrary against the maths library that the test program itself uses. One test
 * follows a handle through loading, lookup, moving and closing; the other checks that a relative
 * path and a missing file are refused.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// The absolute path of the loaded C maths library, found through one of its functions.
std::string MathLibraryPath() {
  Dl_info info{};
  // std::cos is overloaded; the typed pointer picks the double version, whose address dladdr then
  // looks up.
  double (*cosine)(double) = std::cos;
  if (dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

TEST(DynamicLibraryTest, LoadsByAbsolutePathAndFindsSymbols) {
  const std::string path = MathLibraryPath();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(path.front(), '/');
  DynamicLibrary library;
  ASSERT_TRUE(library.Open(path)) << library.Error();
  auto cosine = library.GetFunction<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library.Symbol("no_such_symbol_here"), nullptr);
  EXPECT_FALSE(library.Error().empty());

  DynamicLibrary moved = std::move(library);
  // The moved-from object has to give up its handle, or both would close it.
  EXPECT_FALSE(library.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(moved.Path(), path);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
}

TEST(DynamicLibraryTest, RefusesRelativeAndMissingPaths) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("libm.so.6"));
  EXPECT_NE(library.Error().find("absolute"), std::string::npos);
  // This path passes the check for a leading '/', so the failure comes from dlopen.
  EXPECT_FALSE(library.Open("/nonexistent/library.ovp"));
  EXPECT_FALSE(library.Error().empty());
  EXPECT_FALSE(library.IsOpen());
}

}  // namespace
}  // namespace platform
