/*
 * Exercises lazy loading with a library that exists, where lookups must match dlsym, and one that
 * does not, where a forwarded call must give its fallback.
 */
#include "engine/core/lazy_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// constinit rejects run-time construction, so this is ready before any static initializer could
// call through it.
constinit bb::LazyLibrary g_missing("libblockbeat-no-such-library.so.0");

}  // namespace

// As a library's header would declare it.
extern "C" int bb_missing_twice(int x);
// The fallback is an expression over the parameters: with no library to load, 7 gives -7.
extern "C" BB_LAZY_FORWARD(g_missing, int, bb_missing_twice, (int x), (x), -x)

namespace bb {
namespace {

TEST(LazyLibrary, LoadsAtFirstUseAndFindsTheLibrarysOwnFunctions) {
  LazyLibrary m("libm.so.6");
  ASSERT_NE(m.handle(), nullptr) << m.error();
  EXPECT_EQ(m.error(), "");
  EXPECT_EQ(m.find("cos"), dlsym(m.handle(), "cos"));
  EXPECT_NE(m.find("cos"), nullptr);
  EXPECT_EQ(m.find("bb_no_such_function"), nullptr);
}

TEST(LazyLibrary, AMissingLibrarySaysWhyAndItsFunctionsReturnTheirFallback) {
  EXPECT_EQ(g_missing.handle(), nullptr);
  EXPECT_NE(g_missing.error().find("cannot load libblockbeat-no-such-library.so.0"), std::string::npos)
      << g_missing.error();
  EXPECT_EQ(g_missing.find("anything"), nullptr);
  EXPECT_EQ(bb_missing_twice(7), -7);
  EXPECT_EQ(bb_missing_twice(7), -7);  // tried once, still failing quietly
}

}  // namespace
}  // namespace bb
