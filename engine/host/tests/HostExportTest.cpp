#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "engine/host/HostExport.h"

using namespace engine;

namespace {

// The stand-in library is built as libTestHostLib.so outside the loader's search path.
TEST(HostExportTest, AMissingExportFailsAtItsFirstCallOnlyAndIsRetried) {
  HostFunction<int(int, int)> add{"TestHostLib", "TestHost_Add"};
  EXPECT_FALSE(add.IsResolved());
  try {
    add(1, 2);
    FAIL() << "expected the call to fail while the library is not loaded";
  } catch (const HostExportError& e) {
    EXPECT_EQ(e.library(), "TestHostLib");
    EXPECT_EQ(e.exportName(), "TestHost_Add");
    EXPECT_NE(std::string(e.what()).find("TestHost_Add"), std::string::npos);
  }
  EXPECT_FALSE(add.IsResolved());  // nothing cached

  // The host loads its library: the next call resolves and is cached.
  void* lib = dlopen(TEST_HOST_LIB, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_TRUE(add.IsResolved());
  HostFunction<int()> calls{"TestHostLib", "TestHost_Calls"};
  EXPECT_EQ(calls(), 1);

  HostFunction<int(const char*)> missing{"TestHostLib", "TestHost_NotThere"};
  EXPECT_THROW(missing("x"), HostExportError);
  EXPECT_THROW(missing("x"), HostExportError);  // each call tries again
  HostFunction<int(const char*)> length{"TestHostLib", "TestHost_Length"};
  EXPECT_EQ(length("héllo"), 6);  // UTF-8 bytes cross as they are
}

TEST(HostExportTest, BuffersUseTheCAllocator) {
  char* copy = HostStrdup("abc");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  free(copy);  // the host frees with free()
  void* empty = HostAlloc(0);
  EXPECT_NE(empty, nullptr);
  HostFree(empty);
}

}  // namespace
