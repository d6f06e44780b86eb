#include "qorin_api/api/hxcor_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The shared object as a client sees it: loaded at run time, symbols found by name.
class HxcorApiLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = ::dlopen(QN_HXCOR_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            ::dlclose(handle_);
    }
    void* symbol(const char* name) const { return ::dlsym(handle_, name); }

private:
    void* handle_ = nullptr;
};

TEST_F(HxcorApiLibrary, ErrorConstantToStringNamesCodesBeforeAnyInitialisation)
{
    const auto toString = reinterpret_cast<decltype(&KaLoErrorConstantToString)>(symbol("KaLoErrorConstantToString"));
    ASSERT_NE(toString, nullptr);
    EXPECT_STREQ(toString(0), "ERR_NONE (0)");
    EXPECT_STREQ(toString(0x0100), "ERR_BOARD_NOT_FOUND (0x0100)");
    EXPECT_STREQ(toString(0x7ABCDEF), "ERROR_NOT_KNOWN");
    // The same static text on every call and from every thread.
    const char* first = toString(0x0100);
    std::vector<std::thread> threads;
    std::vector<const char*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = toString(0x0100); });
    for (auto& t : threads)
        t.join();
    for (const char* text : seen)
        EXPECT_EQ(text, first);
}

TEST_F(HxcorApiLibrary, OnlyTheInterfaceIsExported)
{
    // The library's own C++ functions stay inside the shared object.
    EXPECT_EQ(symbol("_Z23LookupErrorConstantTexti"), nullptr);
    EXPECT_EQ(symbol("_ZN5qorin8apiMutexEv"), nullptr);
}

} // namespace
