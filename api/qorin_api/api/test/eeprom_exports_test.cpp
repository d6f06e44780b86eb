/*
 * Checks the EEPROM exports of the library loaded at run time, looked up by their mangled C++
 * names. The fixture tests call them with no driver started, on negative and large board numbers
 * as well as 0, and expect constant answers or a plain false. The last test needs no fixture: it
 * reads the symbol table of the library file through nm.
 */
#include "qorin_api/api/hxcor_api.h"

#include "loaded_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace eeprom_exports_test {

// The EEPROM functions are found by their typed names.
using EepromExports = qn_testing::LoadedLibrary;

TEST_F(EepromExports, FixedAnswersWhateverTheBoardAndBeforeInitialisation)
{
    const auto read = symbol<decltype(KaloReadEepromZip)>("_Z17KaloReadEepromZipi");
    const auto unzip = symbol<decltype(KaloUnzipEepromXml)>("_Z18KaloUnzipEepromXmli");
    // The name's ending encodes the parameters, i for int and PKc for const char*, so a changed
    // parameter type in the header also changes the name to look up.
    const auto setFile = symbol<decltype(KaloSetBaseEEPromXMLFile)>("_Z24KaloSetBaseEEPromXMLFileiPKc");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(unzip, nullptr);
    ASSERT_NE(setFile, nullptr);
    for (const int board : {-1, 0, 5, 200}) {
        EXPECT_EQ(read(board), 0);
        EXPECT_EQ(unzip(board), 0);
        EXPECT_EQ(setFile(board, nullptr), 100011);
        EXPECT_EQ(setFile(board, "base.xml"), 100011);
    }
}

// Before start-up and after a shutdown there is no board manager: a failed write, never an
// exception through the C export.
TEST_F(EepromExports, WriteEepromZipWithoutDriverAnswersFalse)
{
    const auto write = symbol<decltype(KaloWriteEepromZip)>("_Z18KaloWriteEepromZipi");
    ASSERT_NE(write, nullptr);
    for (const int board : {0, -1, 128}) {
        // Starts as true so that the false expected below can only come from the call.
        bool written = true;
        EXPECT_NO_THROW(written = write(board)) << board;
        EXPECT_FALSE(written) << board;
    }
}

TEST(EepromExportSymbols, TypedNamesInTheDynamicSymbolTable)
{
    const std::string command = std::string("nm -D --defined-only ") + QN_HXCOR_API_LIBRARY + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    std::array<char, 4096> chunk {};
    while (const size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        listing.append(chunk.data(), n);
    // popen succeeds as soon as the shell starts, even without nm, so only empty output shows that
    // the tool is absent.
    if (listing.empty())
        GTEST_SKIP() << "nm is not available";
    // The leading " T " and the closing newline make each match a whole exported code symbol, not
    // part of a longer name.
    for (const char* name : {" T _Z18KaloWriteEepromZipi\n", " T _Z17KaloReadEepromZipi\n",
                             " T _Z18KaloUnzipEepromXmli\n", " T _Z24KaloSetBaseEEPromXMLFileiPKc\n"})
        EXPECT_NE(listing.find(name), std::string::npos) << name;
    // Not under plain names as well.
    EXPECT_EQ(listing.find(" T KaloWriteEepromZip\n"), std::string::npos);
}

} // namespace eeprom_exports_test
