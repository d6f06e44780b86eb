#include "qorin_api/api/hxcor_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace library_load_test {

// Every load runs the library's load stage and every unload its destructors: a table that
// depends on another unit's load order, or an object that cannot be destroyed cleanly, shows
// here (AddressSanitizer reports leaks and use after unload).
TEST(HxcorApiLibraryLoad, LoadsAndUnloadsAHundredTimes)
{
    for (int round = 0; round < 100; ++round) {
        void* handle = ::dlopen(QN_HXCOR_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << "round " << round << ": " << ::dlerror();
        const auto toString =
            reinterpret_cast<decltype(&KaLoErrorConstantToString)>(::dlsym(handle, "KaLoErrorConstantToString"));
        ASSERT_NE(toString, nullptr) << "round " << round;
        EXPECT_STREQ(toString(100010), "ERR_INTERNAL_ERROR (100010)") << "round " << round;
        ASSERT_EQ(::dlclose(handle), 0) << "round " << round << ": " << ::dlerror();
    }
}

} // namespace library_load_test
