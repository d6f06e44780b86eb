/*
 * Calls exports of the freshly loaded library without starting the driver and pins what they
 * answer: error names, board errors, the retired call's code and the library's own text
 * properties. The last test turns the lookup round and expects internal C++ functions not to be
 * found.
 */
#include "qorin_api/api/hxcor_api.h"

#include "loaded_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

namespace error_exports_test {

using HxcorApiLibrary = qn_testing::LoadedLibrary;

TEST_F(HxcorApiLibrary, ErrorConstantToStringNamesCodesBeforeAnyInitialisation)
{
    const auto toString = reinterpret_cast<decltype(&KaLoErrorConstantToString)>(symbol("KaLoErrorConstantToString"));
    ASSERT_NE(toString, nullptr);
    EXPECT_STREQ(toString(0), "ERR_NONE (0)");
    EXPECT_STREQ(toString(0x0100), "ERR_BOARD_NOT_FOUND (0x0100)");
    EXPECT_STREQ(toString(0x7ABCDEF), "ERROR_NOT_KNOWN");
    // The same static text on every call and from every thread.
    const char* first = toString(0x0100);
    // Each thread writes only its own element of the presized vector, so no lock is needed; i is
    // captured by value because the loop goes on changing it. The joins must come before the
    // elements are read.
    std::vector<std::thread> threads;
    std::vector<const char*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = toString(0x0100); });
    for (auto& t : threads)
        t.join();
    // Both sides are const char*, so EXPECT_EQ compares addresses: a copy with equal text would
    // fail.
    for (const char* text : seen)
        EXPECT_EQ(text, first);
}

TEST_F(HxcorApiLibrary, ExportsAnswerBeforeDriverStartUp)
{
    const auto getParam = reinterpret_cast<decltype(&KaLoGetParam_i32)>(symbol("KaLoGetParam_i32"));
    const auto retired = reinterpret_cast<decltype(&KaLoSetChannelPropDmaUart)>(symbol("KaLoSetChannelPropDmaUart"));
    const auto rawWrite = reinterpret_cast<int (*)(int, int)>(symbol("_Z26KaloI2C_WriteNoStartNoStopii"));
    ASSERT_NE(getParam, nullptr);
    ASSERT_NE(retired, nullptr);
    ASSERT_NE(rawWrite, nullptr);
    int value = 0;
    EXPECT_EQ(getParam(0, 4, &value), 0x0100); // ERR_BOARD_NOT_FOUND: no boards yet
    EXPECT_EQ(retired(), 100017);              // ERR_FUNCTION_DEPRECATED
    EXPECT_EQ(rawWrite(0, 0xA0), 0x0100);      // no boards before driver start-up
}

TEST_F(HxcorApiLibrary, TextCallsReachTheLibrarysOwnPropertiesFromLoad)
{
    const auto getText = reinterpret_cast<decltype(&KaLoGetParamStruct_str)>(symbol("KaLoGetParamStruct_str"));
    ASSERT_NE(getText, nullptr);
    char text[256] = {};
    // Fatal on failure, because the check after it reads the buffer this call fills.
    ASSERT_EQ(getText("driver/api", "version", text, sizeof text), 0);
    EXPECT_NE(std::string(text), "");
    EXPECT_EQ(getText("driver/api", "nothing", text, sizeof text), 100008); // ERR_TARGET_UNKNOWN
}

TEST_F(HxcorApiLibrary, OnlyTheInterfaceIsExported)
{
    // The library's own C++ functions stay inside the shared object.
    EXPECT_EQ(symbol("_Z23LookupErrorConstantTexti"), nullptr);
    // Here a null pointer is the passing result; the mangled name stands for qorin::apiMutex().
    EXPECT_EQ(symbol("_ZN5qorin8apiMutexEv"), nullptr);
}

} // namespace error_exports_test
