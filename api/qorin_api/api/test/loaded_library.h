#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qn_testing {

// The shared object as a client sees it: loaded at run time, symbols found by name, and
// unloaded after each test.
class LoadedLibrary : public ::testing::Test {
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
    template <class F>
    F* symbol(const char* name) const
    {
        return reinterpret_cast<F*>(::dlsym(handle_, name));
    }

private:
    void* handle_ = nullptr;
};

} // namespace qn_testing
