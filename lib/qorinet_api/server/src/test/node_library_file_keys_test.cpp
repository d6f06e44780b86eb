// The node's table of the library keys that name a file or folder, against the built library
// behind an approved client: the keys are the library's own, the node refuses a client's set by
// every spelling through which the library reaches one of them and by no other, and this
// process, a program that uses the library, still names its own files through them.

#include "qorinet_api/server/src/library_file_keys.h"
#include "qorinet_api/server/src/test/library_command_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace node_library_file_keys_test {

namespace fs = std::filesystem;
using library_command_testing::textRequest;
using qorinet_api::kLibraryFileKeys;
using qorinet_api::LibraryFileKey;
using qorinet_api::setsLibraryFileKey;
using Spelling = std::pair<std::string, std::string>; // target, item

constexpr uint16_t kSetText = 48;
constexpr int32_t kNotAllowed = 100015;
constexpr char kConfigTarget[] = "driver/api/config/";

// This process's own calls of the library.
std::pair<int, std::string> libraryGet(const std::string& target, const std::string& item)
{
    std::vector<char> buffer(65536, '\0');
    const int result = hxcorEntryPoints.KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(),
                                                               static_cast<uint32_t>(buffer.size()));
    return {result, std::string(buffer.data())};
}

int librarySet(std::string target, std::string item, std::string value)
{
    return hxcorEntryPoints.KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The key as the library's own callers write it.
Spelling plainSpelling(const LibraryFileKey& key)
{
    const std::string name = key.name;
    if (key.table == LibraryFileKey::Table::Information)
        return {"driver/api", name};
    const size_t slash = name.find('/');
    return {kConfigTarget + name.substr(0, slash), name.substr(slash + 1)};
}

// Spellings of the key, some of which the library reaches it by and some not.
std::vector<Spelling> spellingsOf(const LibraryFileKey& key)
{
    const auto [target, item] = plainSpelling(key);
    std::vector<Spelling> spellings = {
        {target, item},           {upper(target), upper(item)}, {target + "0", item},
        {target + "2147483648", item}, {target + "/", item},    {" " + target, item},
        {target, item + " "},     {"driver0" + target.substr(6), item},
    };
    if (key.table == LibraryFileKey::Table::Configuration) {
        const std::string group = target.substr(sizeof kConfigTarget - 1);
        spellings.insert(spellings.end(), {{"Driver/Api/Config/*" + upper(group), item},
                                           {"driver/api/config/**" + group, item},
                                           {"driver/api/config", group + "/" + item},
                                           {"driver/api/config/", group + "/" + item}});
    } else {
        spellings.insert(spellings.end(), {{"DRIVER/api2147483647", item}, {"driver/sys", item}});
    }
    return spellings;
}

// The configuration's keys as the library lists them, "<group>/<name>".
std::set<std::string> listedConfigurationKeys()
{
    const auto [result, listing] = libraryGet("driver/api/config", "Listing");
    EXPECT_EQ(result, 0);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(listing.c_str())) << listing;
    std::set<std::string> keys;
    for (const pugi::xml_node group : document.child("driver").child("api").child("config").children())
        for (const pugi::xml_node item : group.children("item"))
            keys.insert(std::string(group.name()) + "/" + item.attribute("name").value());
    return keys;
}

using NodeLibraryFileKeys = library_command_testing::LibraryCommandTest;

TEST_F(NodeLibraryFileKeys, TheTableHoldsTheLibrarysOwnKeys)
{
    const std::set<std::string> configuration = listedConfigurationKeys();
    for (const LibraryFileKey& key : kLibraryFileKeys) {
        SCOPED_TRACE(key.name);
        if (key.table == LibraryFileKey::Table::Configuration)
            EXPECT_EQ(configuration.count(key.name), 1u);
        else
            EXPECT_EQ(libraryGet("driver/api", key.name).first, 0);
    }
}

// The library reaches a key by a spelling when it answers that spelling's get with the key's
// value; the node refuses a client's set by exactly those spellings.
TEST_F(NodeLibraryFileKeys, TheNodeRefusesEverySpellingTheLibraryReachesAKeyByAndNoOther)
{
    size_t reaching = 0;
    size_t other = 0;
    for (const LibraryFileKey& key : kLibraryFileKeys) {
        const auto [target, item] = plainSpelling(key);
        const std::pair<int, std::string> value = libraryGet(target, item);
        ASSERT_EQ(value.first, 0) << key.name;
        for (const auto& [spelledTarget, spelledItem] : spellingsOf(key)) {
            const bool reaches = libraryGet(spelledTarget, spelledItem) == value;
            EXPECT_EQ(setsLibraryFileKey(spelledTarget, spelledItem), reaches)
                << "'" << spelledTarget << "' '" << spelledItem << "'";
            ++(reaches ? reaching : other);
        }
    }
    EXPECT_GE(reaching, 3 * std::size(kLibraryFileKeys));
    EXPECT_GE(other, 5 * std::size(kLibraryFileKeys));
}

// A client's set is refused, the key unchanged, while this process sets the same keys as the
// library's functions give them: a plain log file name moves the log within the log folder, a
// path is refused; a plain redirect file name is stored, one of the library's own files is not.
// The neighbouring keys are answered to a client as the library answers them.
TEST_F(NodeLibraryFileKeys, AClientsSetIsRefusedWhileTheLibrarysCallerSetsTheKeys)
{
    for (const LibraryFileKey& key : kLibraryFileKeys) {
        const auto [target, item] = plainSpelling(key);
        const std::pair<int, std::string> before = libraryGet(target, item);
        for (const auto& [spelledTarget, spelledItem] : spellingsOf(key)) {
            if (!setsLibraryFileKey(spelledTarget, spelledItem))
                continue;
            SCOPED_TRACE(spelledTarget + " " + spelledItem);
            const std::string value = key.fileElements[0] == nullptr
                                          ? std::string("client.log")
                                          : fmt::format("&lt;S&gt;&lt;ID0&gt;&lt;{0}&gt;client.log&lt;/{0}&gt;&lt;/ID0&gt;&lt;/S&gt;",
                                                        key.fileElements[0]);
            EXPECT_EQ(ask(kSetText, textRequest(spelledTarget, spelledItem, &value)), kNotAllowed);
            EXPECT_EQ(libraryGet(target, item), before);
        }
    }
    // Definitions the library reads no data file from reach it.
    const std::string commented = "&lt;S&gt;&lt;ID0&gt;&lt;!-- &lt;CANDataFile&gt;x&lt;/CANDataFile&gt; --&gt;"
                                  "&lt;/ID0&gt;&lt;/S&gt;";
    EXPECT_EQ(ask(kSetText, textRequest("driver/api/config/simulation", "simulatedboards", &commented)), 0);
    EXPECT_EQ(libraryGet("driver/api/config/simulation", "simulatedboards").second,
              "<S><ID0><!-- <CANDataFile>x</CANDataFile> --></ID0></S>");
    const std::string none;
    EXPECT_EQ(ask(kSetText, textRequest("driver/api/config/simulation", "simulatedboards", &none)), 0);
    const std::string level = libraryGet("driver/api", "loglevel").second;
    EXPECT_EQ(ask(kSetText, textRequest("driver/api", "loglevel", &level)), 0);
    const std::string name = "enclosure.bin";
    EXPECT_EQ(ask(kSetText, textRequest("driver/api/config/enclosure_e2prom", "redirect", &name)), 610000);

    // The library's own caller: the command log moves, and the next result line is written there.
    const std::string logFolder = (dir / "ZORVATEK_QORIN_LOG_DIR" / "Qorin" / "LogFiles").string();
    const std::string commandLog = libraryGet("driver/api", "cmdlogfilelocation").second;
    ASSERT_EQ(fs::path(commandLog).parent_path(), logFolder);
    EXPECT_EQ(librarySet("driver/api", "cmdlogfilelocation", "moved_command.log"), 0);
    const fs::path moved = fs::path(logFolder) / "moved_command.log";
    EXPECT_EQ(libraryGet("driver/api", "cmdlogfilelocation").second, moved.string());
    EXPECT_EQ(libraryGet("driver/api", "no_such_item").first, 100008);
    // Result lines reach the file within a second of the call.
    std::string written;
    for (int wait = 0; wait < 50 && written.find("no_such_item") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        written = qn_testing::TempDir::read(moved);
    }
    EXPECT_NE(written.find("no_such_item"), std::string::npos) << written;
    for (const char* path : {"sub/x.log", "../x.log", "/tmp/x.log"})
        EXPECT_EQ(librarySet("driver/api", "logfilelocation", path), 100007) << path;
    EXPECT_EQ(librarySet("driver/api", "cmdlogfilelocation", fs::path(commandLog).filename().string()), 0);
    EXPECT_EQ(libraryGet("driver/api", "cmdlogfilelocation").second, commandLog);

    const std::string redirect = libraryGet("driver/api/config/enclosure_e2prom", "redirect_file").second;
    EXPECT_EQ(librarySet("driver/api/config/enclosure_e2prom", "redirect_file", "enclosure.bin"), 0);
    for (const char* own : {"hxcor_api_config.xml", "enclosure.dat", "LogFiles", "../enclosure.bin"})
        EXPECT_EQ(librarySet("driver/api/config/enclosure_e2prom", "redirect_file", own), 100007) << own;
    EXPECT_EQ(libraryGet("driver/api/config/enclosure_e2prom", "redirect_file").second, "enclosure.bin");
    EXPECT_EQ(librarySet("driver/api/config/enclosure_e2prom", "redirect_file", redirect), 0);
}

} // namespace node_library_file_keys_test
