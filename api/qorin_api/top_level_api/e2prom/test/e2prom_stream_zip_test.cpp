/*
 * Checks the zip layer that packs an XML text into a single-entry archive and unpacks it with a
 * NUL appended. Archives go through the project's own pair of functions, through prepared files
 * and through the external unzip and Python tools, so an error shared by both directions would
 * still show. Refusals are checked by return value and, for some, by the line left in the device
 * log. The tests with external tools skip themselves where the tools are missing.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"

#include "e2prom_test_support.h"
#include "qorin_api/testing/log_test_support.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace e2prom_stream_zip_test {

using e2prom_test::bufferOf;
using ::testing::Contains;
using ::testing::EndsWith;

std::string textOf(const uni::ManagedBuffer& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const uni::Buffer& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a command of fixed text on files of the test's own directory; its standard output.
std::string run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // A pipe that can't be opened gets a non-zero status, so callers need only compare with 0.
        status = -1;
        return output;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    // Closed only after reading to end of file, so the command can finish its output; the result
    // is its wait status, 0 for a normal exit with code 0.
    status = ::pclose(pipe);
    return output;
}

bool haveTool(const char* name)
{
    int status = 0;
    // The shell started by popen resolves the name, and the exit status alone carries the answer.
    run(std::string("command -v ") + name + " >/dev/null 2>&1", status);
    return status == 0;
}

// Holds no single quote, because one test passes it to a shell command inside single quotes.
const std::string kDocument =
    "<Board><BoardInfo><SerialNumber>0012AB7F</SerialNumber><SelfCal a=\"1\"/></BoardInfo>"
    "<SelfCal><Gain>1.0001</Gain></SelfCal></Board>";

class E2PromStreamZip : public log_test::LogFiles {
protected:
    // The log level is raised because the refusal tests read their messages back from devLog.
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(7);
    }
};

TEST_F(E2PromStreamZip, TextRoundTripsWithATerminatingNul)
{
    const auto raw = zipE2PromStream(reinterpret_cast<const uint8_t*>(kDocument.data()), kDocument.size());
    ASSERT_TRUE(raw);
    const auto text = unzipE2PromStream(*raw);
    ASSERT_TRUE(text);
    // Adding the character appends a real NUL, where adding the literal "\0" would append nothing.
    // The terminator counts in the size of the unzipped buffer.
    EXPECT_EQ(textOf(*text), kDocument + '\0');
    // One local entry named "E2PromData", deflated (method 8).
    const std::string bytes = textOf(*raw);
    // The fixed part of a zip local header is 30 bytes long, with the method at offset 8 and the
    // entry name right behind the fixed part.
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 8);
    EXPECT_EQ(bytes.substr(30, 10), "E2PromData");
}

TEST_F(E2PromStreamZip, EmptyTextIsNotZipped)
{
    // A size of zero is refused even with a valid pointer, and a null pointer even with a size.
    EXPECT_FALSE(zipE2PromStream(reinterpret_cast<const uint8_t*>(""), 0));
    EXPECT_FALSE(zipE2PromStream(nullptr, 5));
}

// The size alone is the archive's, to the byte, whatever the text deflates to (random bytes
// deflate to more than they are) and whatever the entry's name; each counts as a deflate.
TEST_F(E2PromStreamZip, TheSizeOfAnArchiveIsTheSizeOfTheArchiveMade)
{
    std::string random(70'000, '\0');
    // The fixed seed yields the same bytes in every run. The top byte is taken because the low
    // bits of such a generator repeat after short periods.
    uint32_t state = 7;
    for (char& c : random) {
        state = state * 1664525U + 1013904223U;
        c = static_cast<char>(state >> 24);
    }
    std::string digits(300'000, '0');
    // Digits compress well without being constant: at = 10 gives 100 / 7 + 10 = 24, so '4'.
    for (size_t at = 0; at < digits.size(); ++at)
        digits[at] = static_cast<char>('0' + (at * at / 7 + at) % 10);
    // The texts run from 1 byte to 3,300,000 bytes. The names vary too, because a zip archive
    // stores the entry name both in the local header and in the central directory.
    for (const std::string& text : {std::string("<"), kDocument, random, digits, std::string(3'000'000, '7') + digits})
        for (const char* entry : {kE2PromStreamEntryName, "Board0_BaseEEPROM.xml"}) {
            SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + entry);
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            const auto raw = zipE2PromStream(bytes, text.size(), entry);
            ASSERT_TRUE(raw);
            // Taken after the archive is made, so the difference below counts the sizing call
            // alone.
            const uint64_t deflated = zippedE2PromStreams();
            EXPECT_EQ(zippedE2PromStreamBytes(bytes, text.size(), entry), raw->size());
            EXPECT_EQ(zippedE2PromStreams() - deflated, 1u);
        }
    EXPECT_EQ(zippedE2PromStreamBytes(reinterpret_cast<const uint8_t*>(""), 0), std::nullopt);
    EXPECT_EQ(zippedE2PromStreamBytes(nullptr, 5), std::nullopt);
}

TEST_F(E2PromStreamZip, ArchivesOtherThanOneEntryAreRefused)
{
    const auto twoEntries = bufferOf(readFile(QN_E2PROM_TEST_DATA "/two_entries.zip"));
    // readFile returns an empty string for a file it can't open, and an empty buffer is refused
    // too; without this check a missing test file would pass unnoticed.
    ASSERT_GT(twoEntries->size(), 0u);
    EXPECT_FALSE(unzipE2PromStream(*twoEntries));
    EXPECT_FALSE(unzipE2PromStream(*bufferOf(std::string(200, '\xFF'))));
    EXPECT_FALSE(unzipE2PromStream(*bufferOf(std::string())));
    const auto lines = log_test::messages(devLog);
    // EndsWith leaves out whatever the log puts in front of the message.
    EXPECT_THAT(lines, Contains(EndsWith("API : DevUnzipEepromXmlFile<> : Failed to get number of files!")));
    EXPECT_THAT(lines, Contains(EndsWith("mz_zip_reader_init_mem failed")));
}

TEST_F(E2PromStreamZip, OversizedEntryIsRefusedBeforeInflating)
{
    // Four times the bound of zero bytes deflates to a few KiB.
    const std::string huge(4 * kMaxE2PromXmlTextSize, '\0');
    const auto raw = zipE2PromStream(reinterpret_cast<const uint8_t*>(huge.data()), huge.size());
    ASSERT_TRUE(raw);
    // The archive itself is small, so its own size can't be the reason for the refusal; the size
    // of the entry's text is.
    EXPECT_LT(raw->size(), 64u * 1024u);
    EXPECT_FALSE(unzipE2PromStream(*raw));
    EXPECT_THAT(log_test::messages(devLog),
                Contains(EndsWith("API : DevUnzipEepromXmlFile<> : Failed to get Zip Item!")));
}

TEST_F(E2PromStreamZip, ArchivesOfOtherWritersReadBack)
{
    // One archive per storage method, so reading must handle an entry that is not compressed as
    // well as a deflated one.
    const struct {
        const char* file;
        const char* serial;
    } cases[] = {{"/stored_board.zip", "00000042"}, {"/deflated_board.zip", "00000043"}};
    for (const auto& c : cases) {
        const auto text = unzipE2PromStream(*bufferOf(readFile(std::string(QN_E2PROM_TEST_DATA) + c.file)));
        ASSERT_TRUE(text) << c.file;
        EXPECT_THAT(textOf(*text), ::testing::HasSubstr(c.serial));
        EXPECT_EQ(text->data()[text->size() - 1], 0);
    }
}

class E2PromStreamInterop : public ::testing::Test {
protected:
    qn_testing::TempDir dir;
    std::string path(const char* name) const { return (dir.path() / name).string(); }
};

TEST_F(E2PromStreamInterop, StreamsPassUnzipAndPythonZipfile)
{
    if (!haveTool("unzip") || !haveTool("python3"))
        GTEST_SKIP() << "unzip or python3 is not installed";
    const auto raw = zipE2PromStream(reinterpret_cast<const uint8_t*>(kDocument.data()), kDocument.size());
    ASSERT_TRUE(raw);
    const std::string archive = path("stream.zip");
    writeFile(archive, *raw);
    int status = -1;
    // Error output is merged in so that a failing check shows the tool's own explanation.
    const std::string tested = run("unzip -t '" + archive + "' 2>&1", status);
    EXPECT_EQ(status, 0) << tested;
    EXPECT_THAT(tested, ::testing::HasSubstr("E2PromData"));

    // testzip returns None when each entry passes its CRC check. The text is written with
    // sys.stdout.write because print would add a newline and break the exact comparison below.
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "i = z.infolist()\n"
                               "assert len(i) == 1 and i[0].filename == 'E2PromData'\n"
                               "assert i[0].compress_type == zipfile.ZIP_DEFLATED\n"
                               "sys.stdout.write(z.read(i[0]).decode())\n";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(path("check.py")) << script;
    const std::string read = run("python3 '" + path("check.py") + "' '" + archive + "'", status);
    EXPECT_EQ(status, 0);
    // Equal without a NUL: the terminator is not stored in the archive but added when unzipping.
    EXPECT_EQ(read, kDocument);
}

TEST_F(E2PromStreamInterop, SingleEntryArchivesMadeByPythonReadBack)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    // Neither entry is called "E2PromData", so reading back must not depend on the name.
    const std::string script = "import sys, zipfile\n"
                               "for name, method, entry in ((sys.argv[1], zipfile.ZIP_STORED, 'x.xml'),\n"
                               "                            (sys.argv[2], zipfile.ZIP_DEFLATED, 'other/name')):\n"
                               "    with zipfile.ZipFile(name, 'w', method) as z:\n"
                               "        z.writestr(entry, sys.argv[3])\n";
    std::ofstream(path("make.py")) << script;
    int status = -1;
    run("python3 '" + path("make.py") + "' '" + path("stored.zip") + "' '" + path("deflated.zip") + "' '" +
            kDocument + "'",
        status);
    ASSERT_EQ(status, 0);
    for (const char* name : {"stored.zip", "deflated.zip"}) {
        const auto text = unzipE2PromStream(*bufferOf(readFile(path(name))));
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(textOf(*text), kDocument + '\0') << name;
    }
}

} // namespace e2prom_stream_zip_test
