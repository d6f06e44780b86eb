/*
 * Checks that repairs made while printing XML are logged as errors once per item and up to a
 * bound, and that a live LibraryModules routes them there. The first test feeds PrintRepairLog
 * directly, the second goes through xpugi::toString. Both read the messages back from devLog, so
 * log setup must come before the first repair.
 */
#include "qorin_api/api/composition_root/print_repair_log.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/testing/log_test_support.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace print_repair_log_test {

using PrintRepairLogTest = log_test::LogFiles;

std::vector<std::string> errors(const std::filesystem::path& file)
{
    // Messages still buffered would be missing from the file read below.
    uni::log::flush();
    std::vector<std::string> found;
    for (const log_test::LogLine& line : log_test::readLog(file))
        if (line.level == "E")
            found.push_back(line.message);
    return found;
}

// Once for each item, however often it is printed; past the bound once more, then nothing.
TEST_F(PrintRepairLogTest, TellsEachItemOnceAsAnErrorWithinItsBound)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    // With a bound of 2, the first pass names UserData and @x, /b brings the closing notice, and
    // /c and the later passes add nothing: twelve calls, three errors.
    PrintRepairLog log(2);
    const std::string fault = "its text holds U+0001, which XML does not allow";
    for (int print = 0; print < 3; ++print) {
        log.tell({"/enclosureproperties/EnclosureInfo/UserData", fault});
        log.tell({"/enclosureproperties/@x", "repeats the name of an attribute before it"});
        log.tell({"/b", "is an element beside the document element"});
        log.tell({"/c", "is an element beside the document element"});
    }
    EXPECT_EQ(errors(devLog),
              (std::vector<std::string> {
                  "A print of /enclosureproperties/EnclosureInfo/UserData mended what a strict XML parser refuses: " + fault,
                  "A print of /enclosureproperties/@x mended what a strict XML parser refuses: repeats the name of an "
                  "attribute before it",
                  "Prints of XML documents mended more items than the 2 named so far; further ones go unnamed"}));
}

// The library's modules install the library's log as the prints' reporter, and put back the
// one before when they go.
TEST_F(PrintRepairLogTest, LibraryModulesInstallTheLibrarysLog)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    // Clearing the reporter gives the last check a known value to expect.
    const xpugi::PrintRepairReporter before = xpugi::setPrintRepairReporter(nullptr);
    {
        // The inner scope destroys the modules before that check.
        LibraryModules modules;
        pugi::xml_document document;
        // K is no hex digit, so the escape ends at 01. The print replaces that character with
        // U+FFFD, the bytes EF BF BD.
        document.append_child("r").append_child("LibraryModulesItem").text().set("Sim\x01KALO2");
        EXPECT_EQ(xpugi::toString(document, false), "<?xml version=\"1.0\"?><r><LibraryModulesItem>Sim\xEF\xBF\xBDKALO2"
                                                     "</LibraryModulesItem></r>");
        // Repairs the same item again, yet one error is expected.
        xpugi::toString(document, true);
        EXPECT_EQ(errors(devLog), (std::vector<std::string> {"A print of /r/LibraryModulesItem mended what a strict XML "
                                                               "parser refuses: its text holds U+0001, which XML does "
                                                               "not allow"}));
    }
    // The setter returns the reporter it replaces, so one call both checks and restores.
    EXPECT_EQ(xpugi::setPrintRepairReporter(before), nullptr);
}

} // namespace print_repair_log_test
