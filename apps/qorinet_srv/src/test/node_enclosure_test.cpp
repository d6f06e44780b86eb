#include "qorinet_srv/src/node_enclosure.h"
#include "qorinet_srv/src/node_firmware_fake.h"

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "testing/capturing_log_backend.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace node_enclosure_test {

using namespace qorinet_srv;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A panel whose answers a test sets; everything else behaves as the fake panel.
class ScriptedPanel : public NodeFirmwareFake {
public:
    std::string version = "1.0";
    int readResult = 0;
    std::vector<uint8_t> image = std::vector<uint8_t>(512, 0x42);
    int readCalls = 0;
    std::vector<std::vector<uint8_t>> stored;
    int systemWrites = 0;
    std::vector<std::string> titlesSet;
    std::string serial;

    std::string getVersion() override { return version; }
    int readEnclosureInfo(std::vector<uint8_t>& out) override
    {
        ++readCalls;
        out = image;
        return readResult;
    }
    void storeEnclosureInfo(const std::vector<uint8_t>& in) override { stored.push_back(in); }
    void writeSystemInfo() override { ++systemWrites; }
    void setNodeTitle(const std::string& title) override
    {
        titlesSet.push_back(title);
        NodeFirmwareFake::setNodeTitle(title);
    }
    void setNodeSerial(const std::string& text) override { serial = text; }
};

struct FakeServerIdentity : IfNodeIdentity {
    std::string title;
    std::string serial;
    std::string nodeTitle() const override { return title; }
    void setNodeTitle(const std::string& t) override { title = t; }
    std::string serialNumber() const override { return serial; }
    void setSerialNumber(const std::string& s) override { serial = s; }
};

std::vector<std::vector<std::string>> paramCalls;

int recordParam(char* target, char* item, char* value)
{
    paramCalls.push_back({target, item, value});
    return 0;
}

class NodeEnclosureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        paramCalls.clear();
        hxcorEntryPoints.KaLoSetParamStruct_str = recordParam;
    }
    void TearDown() override { hxcorEntryPoints.KaLoSetParamStruct_str = nullptr; }

    NodeEnclosure enclosure(EnclosureSource source, const std::string& home)
    {
        return NodeEnclosure(source, home, [this](const std::string& line) { printed.push_back(line); });
    }
    std::vector<uint8_t> fileBytes(const std::filesystem::path& file) const
    {
        const std::string content = qn_testing::TempDir::read(file);
        return std::vector<uint8_t>(content.begin(), content.end());
    }

    qn_testing::CapturingLogBackend log;
    qn_testing::TempDir home;
    std::vector<std::string> printed;
};

TEST_F(NodeEnclosureTest, DefaultImageHasItsTenSetBytes)
{
    const auto image = defaultEnclosureImage();
    ASSERT_EQ(image.size(), 512u);
    std::vector<std::pair<size_t, int>> set;
    for (size_t i = 0; i < image.size(); ++i)
        if (image[i] != 0)
            set.emplace_back(i, image[i]);
    EXPECT_THAT(set, ElementsAre(std::pair<size_t, int> {2, 0x02}, std::pair<size_t, int> {3, 0x05},
                                 std::pair<size_t, int> {4, 0x01}, std::pair<size_t, int> {5, 0x02},
                                 std::pair<size_t, int> {6, 0x02}, std::pair<size_t, int> {12, 0x15},
                                 std::pair<size_t, int> {13, 0xC5}, std::pair<size_t, int> {14, 0x03},
                                 std::pair<size_t, int> {254, 0xEE}, std::pair<size_t, int> {255, 0xEB}));
}

TEST_F(NodeEnclosureTest, ReadTakesTheImageFromTheSourceAsked)
{
    const auto panelImage = std::vector<uint8_t>(512, 0x42);
    const auto zeros = std::vector<uint8_t>(512, 0);
    struct Case {
        const char* name;
        EnclosureSource source;
        bool withPanel;
        std::string version;
        int readResult;
        size_t imageSize;
        int result;
        std::vector<uint8_t> buffer;
    };
    const std::vector<Case> cases = {
        {"none with a panel", ENC_SOURCE_NONE, true, "1.0", 0, 512, ENCLOSURE_DEFAULT, defaultEnclosureImage()},
        {"panel image", ENC_SOURCE_QORINET, true, "1.0", 0, 512, ENCLOSURE_FROM_PANEL, panelImage},
        {"panel read fails", ENC_SOURCE_QORINET, true, "1.0", -19, 512, ENCLOSURE_DEFAULT, defaultEnclosureImage()},
        {"panel image short", ENC_SOURCE_QORINET, true, "1.0", 0, 0, ENCLOSURE_DEFAULT, defaultEnclosureImage()},
        {"no controller", ENC_SOURCE_QORINET, true, "", 0, 512, ENCLOSURE_NO_CONTROLLER, zeros},
        {"no panel", ENC_SOURCE_QORINET, false, "", 0, 512, ENCLOSURE_DEFAULT, defaultEnclosureImage()},
        {"library reads", ENC_SOURCE_AUTO, true, "1.0", 0, 512, ENCLOSURE_BY_LIBRARY, zeros},
    };
    for (const auto& c : cases) {
        ScriptedPanel panel;
        panel.version = c.version;
        panel.readResult = c.readResult;
        panel.image.resize(c.imageSize);
        std::vector<uint8_t> buffer(512, 0);
        EXPECT_EQ(enclosure(c.source, "").readEnclosureInfo(c.withPanel ? &panel : nullptr, buffer), c.result)
            << c.name;
        EXPECT_EQ(buffer, c.buffer) << c.name;
    }
    EXPECT_EQ(log.count("QNSRV", "NodeServer: could not read enclosure info"), 2u);
    EXPECT_EQ(log.count("QNSRV", "uC check: 1"), 1u);
}

TEST_F(NodeEnclosureTest, RedirectWritesTheImageOnceAndNamesItToTheLibrary)
{
    std::unique_ptr<IfNodeFirmware> firmware = std::make_unique<ScriptedPanel>();
    auto node = enclosure(ENC_SOURCE_NONE, home.path().string());
    node.redirectEnclosure(firmware);
    const auto file = home / "enclosure_eeprom.bin";
    EXPECT_EQ(node.enclosureEepromFile(), file.string());
    EXPECT_EQ(fileBytes(file), defaultEnclosureImage());
    EXPECT_THAT(paramCalls, ElementsAre(std::vector<std::string> {"driver/api/config/enclosure_e2prom",
                                                                  "redirect_file", file.string()}));
    EXPECT_TRUE(node.redirectDone());
    ASSERT_NE(firmware, nullptr);

    // A restart of the servers does not write it again.
    home.write("enclosure_eeprom.bin", "kept");
    node.redirectEnclosure(firmware);
    EXPECT_EQ(qn_testing::TempDir::read(file), "kept");
    EXPECT_EQ(paramCalls.size(), 1u);
}

TEST_F(NodeEnclosureTest, RedirectWithoutImageOrLibrary)
{
    {
        std::unique_ptr<IfNodeFirmware> firmware = std::make_unique<ScriptedPanel>();
        auto node = enclosure(ENC_SOURCE_AUTO, home.path().string());
        node.redirectEnclosure(firmware);
        EXPECT_TRUE(node.redirectDone());
        EXPECT_NE(firmware, nullptr);
    }
    {
        auto panel = std::make_unique<ScriptedPanel>();
        panel->version = "";
        std::unique_ptr<IfNodeFirmware> firmware = std::move(panel);
        auto node = enclosure(ENC_SOURCE_QORINET, home.path().string());
        node.redirectEnclosure(firmware);
        EXPECT_EQ(firmware, nullptr);
        EXPECT_TRUE(node.redirectDone());
    }
    EXPECT_THAT(paramCalls, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(home / "enclosure_eeprom.bin"));

    hxcorEntryPoints.KaLoSetParamStruct_str = nullptr;
    std::unique_ptr<IfNodeFirmware> firmware;
    auto unbound = enclosure(ENC_SOURCE_NONE, home.path().string());
    unbound.redirectEnclosure(firmware);
    EXPECT_FALSE(unbound.redirectDone());
    auto homeless = enclosure(ENC_SOURCE_NONE, "");
    hxcorEntryPoints.KaLoSetParamStruct_str = recordParam;
    homeless.redirectEnclosure(firmware);
    EXPECT_FALSE(homeless.redirectDone());
    EXPECT_THAT(paramCalls, IsEmpty());
}

TEST_F(NodeEnclosureTest, UnwritableRedirectFileIsLoggedAndStillNamed)
{
    std::unique_ptr<IfNodeFirmware> firmware;
    auto node = enclosure(ENC_SOURCE_NONE, (home / "missing").string());
    node.redirectEnclosure(firmware);
    EXPECT_EQ(paramCalls.size(), 1u);
    EXPECT_TRUE(node.redirectDone());
    ASSERT_EQ(log.messages("QNSRV").empty(), false);
    EXPECT_THAT(log.messages("QNSRV").back(), ::testing::StartsWith("NodeServer: could not write "));
}

TEST_F(NodeEnclosureTest, StoredEnclosureGoesToThePanelOnlyWhenReadWhole)
{
    std::unique_ptr<IfNodeFirmware> none;
    auto node = enclosure(ENC_SOURCE_NONE, home.path().string());
    node.redirectEnclosure(none);
    std::vector<uint8_t> image(512);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i);
    home.write("enclosure_eeprom.bin", std::string(image.begin(), image.end()));

    ScriptedPanel panel;
    node.eventStoreEnclosureInfo(&panel);
    EXPECT_THAT(panel.stored, ElementsAre(image));
    EXPECT_THAT(printed, ElementsAre("Path to eeprom file: " + (home / "enclosure_eeprom.bin").string(),
                                     "EVENT: Write Enclosure data to EEPROM: "));

    home.write("enclosure_eeprom.bin", "short");
    node.eventStoreEnclosureInfo(&panel);
    EXPECT_EQ(panel.stored.size(), 1u);

    ScriptedPanel other;
    enclosure(ENC_SOURCE_AUTO, home.path().string()).eventStoreEnclosureInfo(&other);
    EXPECT_THAT(other.stored, IsEmpty());
}

TEST_F(NodeEnclosureTest, TitleComesFromPanelElseSerialUnlessUnset)
{
    struct Case {
        std::string panelTitle;
        std::string serial;
        std::string title;
        bool panelTold;
    };
    for (const Case& c : {Case {"Rack", "A1B2", "Rack", false}, Case {"", "A1B2", "A1B2", true},
                          Case {"", "ffffffff", "", false}, Case {"", "FFFFFFFF", "", false},
                          Case {"", "", "", true}}) {
        ScriptedPanel panel;
        panel.NodeFirmwareFake::setNodeTitle(c.panelTitle);
        FakeServerIdentity server;
        server.title = "before";
        server.serial = c.serial;
        EXPECT_EQ(settleNodeTitle(panel, server), c.title) << c.serial;
        EXPECT_EQ(server.title, c.title) << c.serial;
        EXPECT_EQ(panel.titlesSet.size(), c.panelTold ? 1u : 0u) << c.serial;
    }
}

TEST_F(NodeEnclosureTest, ServerIdentityTakesPanelThenOptions)
{
    ScriptedPanel panel;
    panel.NodeFirmwareFake::setNodeTitle("FromPanel");
    FakeServerIdentity server;
    server.serial = "OWN";
    applyServerIdentity(&panel, server, "", "");
    EXPECT_EQ(server.title, "FromPanel");
    EXPECT_EQ(server.serial, "OWN");
    applyServerIdentity(&panel, server, "Named", "S99");
    EXPECT_EQ(server.title, "Named");
    EXPECT_EQ(server.serial, "S99");
    server.title = "keep";
    applyServerIdentity(nullptr, server, "", "");
    EXPECT_EQ(server.title, "keep");
}

TEST_F(NodeEnclosureTest, RenamedNodeReachesPanelAndSettings)
{
    ScriptedPanel panel;
    panel.NodeFirmwareFake::setNodeTitle("Old");
    FakeServerIdentity server;
    server.title = "New";
    std::vector<std::string> saved;
    const auto save = [&](const std::string& t) { saved.push_back(t); };
    publishNodeTitle(&panel, server, save);
    EXPECT_EQ(panel.getNodeTitle(), "New");
    EXPECT_EQ(panel.systemWrites, 1);
    publishNodeTitle(&panel, server, save);
    EXPECT_EQ(panel.systemWrites, 1);
    publishNodeTitle(nullptr, server, save);
    EXPECT_THAT(saved, ElementsAre("New", "New", "New"));
}

TEST_F(NodeEnclosureTest, SerialNumberFileFollowsTheSerial)
{
    const auto file = home / "serial_number.txt";
    struct Case {
        const char* before;  // nullptr: no file
        std::string serial;
        bool written;
        const char* after;
    };
    for (const Case& c : {Case {nullptr, "12345678", false, nullptr}, Case {nullptr, "", false, nullptr},
                          Case {"A1B2\n", "A1B2", false, "A1B2\n"}, Case {"OLD", "A1B2", true, "A1B2"},
                          Case {nullptr, "A1B2", true, "A1B2"}}) {
        std::filesystem::remove(file);
        if (c.before != nullptr)
            home.write("serial_number.txt", c.before);
        EXPECT_EQ(updateSerialNumberFile(file.string(), c.serial), c.written) << c.serial;
        if (c.after == nullptr)
            EXPECT_FALSE(std::filesystem::exists(file)) << c.serial;
        else
            EXPECT_EQ(qn_testing::TempDir::read(file), c.after) << c.serial;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(updateSerialNumberFile((home / "missing" / "serial_number.txt").string(), "A1B2"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("warning: serial-number file " + (home / "missing" / "serial_number.txt").string() +
                                   " not written: No such file or directory\n"));
    EXPECT_EQ(log.records().back().level, uni::log::UniLogSeverityLevel::WARNING);

    ScriptedPanel panel;
    FakeServerIdentity server;
    server.serial = "C3D4";
    settleSerialNumber(&panel, server, file.string());
    EXPECT_EQ(panel.serial, "C3D4");
    EXPECT_EQ(qn_testing::TempDir::read(file), "C3D4");
}

// A device, a FIFO or a link named as the file is neither read (an endless device would grow
// the daemon without bound) nor replaced (renamed over, a device node would be gone for the
// whole machine); a file far too long for a serial is left alone too. Each is told.
TEST_F(NodeEnclosureTest, SerialNumberFileThatIsNoShortRegularFileIsToldAndLeftAsItIs)
{
    const auto secret = home.write("secret", "kept");
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* reason;
    } cases[] = {
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"link", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(secret, p); }, "a symbolic link"},
        {"long", [&](const std::filesystem::path& p) { home.write(p.filename().string(), std::string(100000, '7')); },
         "too large"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = home / c.name;
        c.plant(path);
        const auto before = std::filesystem::symlink_status(path).type();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(updateSerialNumberFile(path.string(), "A1B2"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string(program_invocation_short_name) + ": warning: serial-number file " + path.string() +
                      " not read, left as it is: " + c.reason + "\n");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        EXPECT_EQ(log.records().back().level, uni::log::UniLogSeverityLevel::WARNING);
    }
    EXPECT_EQ(qn_testing::TempDir::read(secret), "kept");
    EXPECT_EQ(qn_testing::TempDir::read(home / "long"), std::string(100000, '7'));
}

// Whatever reads the node's serial outside the daemon looks at the fixed path: only the two
// variables that name the file or the writable folder move it, never the home folders.
TEST(SerialNumberFilePath, StaysAtTheFixedPathUnlessTheFileOrTheWritableFolderIsNamed)
{
    using Environment = std::map<std::string, std::string>;
    const std::vector<std::pair<Environment, std::string>> cases = {
        {{}, "/writeable/Zorvatek/serial_number.txt"},
        {{{"HOME", "/home/op"}}, "/writeable/Zorvatek/serial_number.txt"},
        {{{"HOME", "/home/op"}, {"ZORVATEK_HOME", "/zk"}}, "/writeable/Zorvatek/serial_number.txt"},
        {{{"HOME", "/home/op"}, {"ZORVATEK_HOME", "/zk"}, {"ZORVATEK_WRITEABLE", "/w"}}, "/w/serial_number.txt"},
        {{{"ZORVATEK_WRITEABLE", ""}, {"ZORVATEK_HOME", "/zk"}}, "/writeable/Zorvatek/serial_number.txt"},
        {{{"ZORVATEK_SERIAL_NUMBER_FILE", "/t/sn.txt"}, {"ZORVATEK_WRITEABLE", "/w"}}, "/t/sn.txt"},
        {{{"ZORVATEK_SERIAL_NUMBER_FILE", ""}, {"HOME", "/home/op"}}, "/writeable/Zorvatek/serial_number.txt"},
    };
    for (const auto& [variables, path] : cases) {
        const Environment& environment = variables;
        const auto lookup = [&environment](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(serialNumberFilePath(lookup), path) << path;
    }
}

} // namespace node_enclosure_test
