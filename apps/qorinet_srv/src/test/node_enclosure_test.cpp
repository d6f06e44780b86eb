/*
 * Checks where a node's enclosure image, title and serial number are taken from and where they end
 * up: the library's redirect file, the panel, the server and the serial-number file. ScriptedPanel
 * and FakeServerIdentity take the place of the panel and the server, while recordParam is put into
 * the library's entry-point table to note what the library is told. The fixture gives a test its
 * own home, library directories, captured log and printed lines. In the store test the image must
 * first be handed over by redirectEnclosure, since the stored bytes are laid over it.
 */
#include "qorinet_srv/src/node_enclosure.h"
#include "qorinet_srv/src/node_firmware_fake.h"

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/test/library_directories.h"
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
    // An empty version plays a panel without a controller: a read from it is expected to give
    // ENCLOSURE_NO_CONTROLLER.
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
        // The image is handed out even when readResult reports a failure, so the failing case
        // shows that the result decides and that the filled buffer is not used.
        out = image;
        return readResult;
    }
    void storeEnclosureInfo(const std::vector<uint8_t>& in) override { stored.push_back(in); }
    void writeSystemInfo() override { ++systemWrites; }
    void setNodeTitle(const std::string& title) override
    {
        // Records the call and then forwards it, so getNodeTitle() returns the new title. Tests
        // that need a starting title call NodeFirmwareFake::setNodeTitle directly, which leaves
        // titlesSet empty.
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

// At namespace scope because the entry point is a plain function pointer and recordParam has no
// object to keep its calls in. SetUp clears it, or calls from an earlier test would be counted.
std::vector<std::vector<std::string>> paramCalls;

int recordParam(char* target, char* item, char* value)
{
    // The three texts are copied into strings, so they stay valid after the caller's buffers are
    // gone. The 0 returned below is the result after which the tests expect redirectDone() to be
    // true.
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
    // The table is global and outlives the fixture. A null entry also serves as the unbound
    // library in RedirectWithoutImageOrLibrary.
    void TearDown() override { hxcorEntryPoints.KaLoSetParamStruct_str = nullptr; }

    NodeEnclosure enclosure(EnclosureSource source, const std::string& home)
    {
        // The callback captures the fixture, so a node must not outlive the test. Each call builds
        // a new node, which has not redirected anything yet.
        return NodeEnclosure(source, home, [this](const std::string& line) { printed.push_back(line); });
    }
    std::vector<uint8_t> fileBytes(const std::filesystem::path& file) const
    {
        const std::string content = qn_testing::TempDir::read(file);
        // The conversion from char keeps the byte's value even where char is signed: -18 becomes
        // 238, which is 0xEE.
        return std::vector<uint8_t>(content.begin(), content.end());
    }

    // Where the library keeps its redirect file under the directories the fixture sets.
    static constexpr const char* kLibraryFile = "ZORVATEK_QORIN_CONFIG_DIR/Qorin/enclosure_eeprom.bin";
    std::filesystem::path libraryFile() const { return home / kLibraryFile; }
    void writeLibraryFile(const std::string& content) const { home.write(kLibraryFile, content); }

    qn_testing::CapturingLogBackend log;
    // Must stay declared before libraryDirectories, which is initialised from it: members are
    // built in declaration order and destroyed in reverse.
    qn_testing::TempDir home;
    library_testing::ScopedLibraryDirectories libraryDirectories {home};
    std::vector<std::string> printed;
};

TEST_F(NodeEnclosureTest, DefaultImageHasItsTenSetBytes)
{
    const auto image = defaultEnclosureImage();
    ASSERT_EQ(image.size(), 512u);
    // Collecting the offset and value of the non-zero bytes makes a stray extra byte fail the test
    // as surely as a wrong or absent one.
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
    // The buffer goes in as zeros, so a row that expects zeros shows that no image was put into
    // it.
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
    // The short-image row reports success with 0 bytes and still expects the default image, so a
    // good result alone is not enough. A panel without a controller and no panel at all differ:
    // the first leaves the zeros, the second gets the default image.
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
    // These are totals over the seven rows, as the log is not cleared between them.
    EXPECT_EQ(log.count("QNSRV", "NodeServer: could not read enclosure info"), 2u);
    EXPECT_EQ(log.count("QNSRV", "uC check: 1"), 1u);
}

// The library takes the redirect file's name only, and reads and writes it in its own
// configuration directory: the node names that one and puts the image there.
TEST_F(NodeEnclosureTest, RedirectNamesTheLibrarysFileAndWritesTheImageThereOnce)
{
    std::unique_ptr<IfNodeFirmware> firmware = std::make_unique<ScriptedPanel>();
    auto node = enclosure(ENC_SOURCE_NONE, home.path().string());
    node.redirectEnclosure(firmware);
    EXPECT_EQ(node.enclosureEepromFile(), libraryFile().string());
    // The panel would have offered 512 bytes of 0x42; with ENC_SOURCE_NONE its image is passed
    // over although a panel is present.
    EXPECT_EQ(fileBytes(libraryFile()), defaultEnclosureImage());
    EXPECT_EQ(qn_testing::TempDir::modeOf(libraryFile()), 0644u);
    EXPECT_THAT(paramCalls, ElementsAre(std::vector<std::string> {"driver/api/config/enclosure_e2prom",
                                                                  "redirect_file", "enclosure_eeprom.bin"}));
    // The home given to the node is not where the image goes, and the library was told the bare
    // file name without a folder.
    EXPECT_FALSE(std::filesystem::exists(home / "enclosure_eeprom.bin"));
    EXPECT_TRUE(node.redirectDone());
    ASSERT_NE(firmware, nullptr);

    // A restart of the servers does not write it again.
    writeLibraryFile("kept");
    // The file was given other content first, because writing the same default image again could
    // not be told from not writing.
    node.redirectEnclosure(firmware);
    EXPECT_EQ(qn_testing::TempDir::read(libraryFile()), "kept");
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
        // Without a controller redirectEnclosure leaves the caller's owning pointer null, so a raw
        // panel pointer taken before the call must not be used after it. In the block above the
        // panel is kept.
        EXPECT_EQ(firmware, nullptr);
        EXPECT_TRUE(node.redirectDone());
    }
    // Covers both blocks: redirectDone() was true in each although no file was written and the
    // library was told nothing. It means that the question is settled, not that a redirect exists.
    EXPECT_THAT(paramCalls, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(libraryFile()));

    // Now the opposite result: with no entry point to call, the redirect stays undone.
    hxcorEntryPoints.KaLoSetParamStruct_str = nullptr;
    std::unique_ptr<IfNodeFirmware> firmware;
    auto unbound = enclosure(ENC_SOURCE_NONE, home.path().string());
    unbound.redirectEnclosure(firmware);
    EXPECT_FALSE(unbound.redirectDone());
    auto homeless = enclosure(ENC_SOURCE_NONE, "");
    // The entry point is bound again before the homeless node is tried, so that the empty home is
    // the one thing left to stop the redirect.
    hxcorEntryPoints.KaLoSetParamStruct_str = recordParam;
    homeless.redirectEnclosure(firmware);
    EXPECT_FALSE(homeless.redirectDone());
    EXPECT_THAT(paramCalls, IsEmpty());
}

TEST_F(NodeEnclosureTest, UnwritableRedirectFileIsLoggedAndStillNamed)
{
    // The configuration directory would lie below a regular file.
    const auto plain = home.write("plain", "x");
    ::setenv("ZORVATEK_QORIN_CONFIG_DIR", plain.c_str(), 1);
    // A directory cannot be made below a regular file whoever runs the test, whereas a folder
    // without write permission would not stop root.
    std::unique_ptr<IfNodeFirmware> firmware;
    auto node = enclosure(ENC_SOURCE_NONE, home.path().string());
    node.redirectEnclosure(firmware);
    EXPECT_EQ(paramCalls.size(), 1u);
    // A failed write does not hold the redirect back: the library has been given the name, and the
    // failure shows in the log.
    EXPECT_TRUE(node.redirectDone());
    ASSERT_EQ(log.messages("QNSRV").empty(), false);
    EXPECT_THAT(log.messages("QNSRV").back(),
                ::testing::StartsWith("NodeServer: could not write " + (plain / "Qorin" / "enclosure_eeprom.bin").string()));
}

// What the library stores is the image's first 256 bytes; the panel gets them over the image it
// gave, so the rest of its record stays. A file that holds less, or that is no short regular
// file, reaches the panel not at all.
TEST_F(NodeEnclosureTest, StoredEnclosureGoesToThePanelOverTheImageHandedOver)
{
    auto panel = std::make_unique<ScriptedPanel>();
    // Byte i holds i modulo 256, so byte 300 holds 44. A constant filler would hide bytes that had
    // been moved.
    for (size_t i = 0; i < panel->image.size(); ++i)
        panel->image[i] = static_cast<uint8_t>(i);
    // Copied before the panel is moved into firmware, as the panel pointer is null from then on.
    const std::vector<uint8_t> handed = panel->image;
    std::unique_ptr<IfNodeFirmware> firmware = std::move(panel);
    auto node = enclosure(ENC_SOURCE_QORINET, home.path().string());
    node.redirectEnclosure(firmware);
    // The reference stays good through the loop because this panel has a controller, so
    // redirectEnclosure left firmware in place.
    auto& scripted = static_cast<ScriptedPanel&>(*firmware);
    ASSERT_EQ(fileBytes(libraryFile()), handed);

    const std::string stored(256, '\x5A');
    // Bytes 0 to 255 become 0x5A and 256 to 511 keep what the panel gave, so byte 300 is still 44.
    std::vector<uint8_t> storedOverHanded = handed;
    std::fill(storedOverHanded.begin(), storedOverHanded.begin() + 256, 0x5A);
    const std::string whole(512, '\x33');
    const auto link = home.write("elsewhere", std::string(512, '\x77'));
    // Lengths 256 and 512 are accepted, while 255 and 513 lie just outside them. The link points
    // to a file of 512 bytes, a length that would be accepted, so it can be refused only for being
    // a link. An empty sent means that nothing may reach the panel.
    const struct {
        const char* name;
        std::function<void()> plant;
        std::optional<std::vector<uint8_t>> sent;
    } cases[] = {
        {"the library's store", [&] { writeLibraryFile(stored); }, storedOverHanded},
        {"a whole image", [&] { writeLibraryFile(whole); },
         std::vector<uint8_t>(512, 0x33)},
        {"short", [&] { writeLibraryFile(std::string(255, 'x')); }, std::nullopt},
        {"too long", [&] { writeLibraryFile(std::string(513, 'x')); }, std::nullopt},
        {"a link", [&] { std::filesystem::create_symlink(link, libraryFile()); }, std::nullopt},
        {"gone", [] {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before planting: create_symlink fails on an existing path, and the "gone" case
        // relies on this removal alone. For a link it removes the link, not its target.
        std::filesystem::remove(libraryFile());
        c.plant();
        // The node and the panel are shared by the cases, so what an earlier case stored or
        // printed has to go first.
        scripted.stored.clear();
        printed.clear();
        node.eventStoreEnclosureInfo(&scripted);
        // Both lines are expected in the refused cases too, so the printed event does not prove
        // that the panel was written.
        EXPECT_THAT(printed, ElementsAre("Path to eeprom file: " + libraryFile().string(),
                                         "EVENT: Write Enclosure data to EEPROM: "));
        if (c.sent) {
            EXPECT_THAT(scripted.stored, ElementsAre(*c.sent));
        } else {
            EXPECT_THAT(scripted.stored, IsEmpty());
            EXPECT_THAT(log.messages("QNSRV").back(), ::testing::EndsWith(", panel not written"));
        }
    }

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
    // A panel title wins, and otherwise the serial becomes the title and is told to the panel. A
    // serial of eight f digits, in either case, gives an empty title without telling the panel,
    // while an empty serial tells the panel the empty title.
    for (const Case& c : {Case {"Rack", "A1B2", "Rack", false}, Case {"", "A1B2", "A1B2", true},
                          Case {"", "ffffffff", "", false}, Case {"", "FFFFFFFF", "", false},
                          Case {"", "", "", true}}) {
        ScriptedPanel panel;
        panel.NodeFirmwareFake::setNodeTitle(c.panelTitle);
        FakeServerIdentity server;
        // A starting value that no row expects, so the rows with an empty title prove that the old
        // one is overwritten.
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
    // Empty options override nothing: the title comes from the panel, and the server keeps its own
    // serial.
    applyServerIdentity(&panel, server, "", "");
    EXPECT_EQ(server.title, "FromPanel");
    EXPECT_EQ(server.serial, "OWN");
    // The same panel still holds "FromPanel", so this shows that the options win over it.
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
    // "Old" differs from "New", so the panel takes the title and writes its system record. The
    // second call finds them equal and must not write again.
    publishNodeTitle(&panel, server, save);
    EXPECT_EQ(panel.getNodeTitle(), "New");
    EXPECT_EQ(panel.systemWrites, 1);
    publishNodeTitle(&panel, server, save);
    EXPECT_EQ(panel.systemWrites, 1);
    publishNodeTitle(nullptr, server, save);
    // The save callback runs on all three calls, even with an unchanged title or no panel, so a
    // callback that should skip equal titles has to compare them itself, as
    // NodeSettings::setNodeTitle does.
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
    // The serial "12345678" and an empty one create no file. The "A1B2\n" row shows that a line
    // end does not count as a difference and that the file is then left byte for byte; a new
    // serial is written without one.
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
    // The absent folder is not created: the call returns false and warns on standard error and in
    // the log.
    EXPECT_FALSE(updateSerialNumberFile((home / "missing" / "serial_number.txt").string(), "A1B2"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("warning: serial-number file " + (home / "missing" / "serial_number.txt").string() +
                                   " not written: No such file or directory\n"));
    EXPECT_EQ(log.records().back().level, uni::log::UniLogSeverityLevel::WARNING);

    ScriptedPanel panel;
    FakeServerIdentity server;
    server.serial = "C3D4";
    // The file still holds "A1B2" from the last row above, so this call has to replace it as well
    // as tell the panel.
    settleSerialNumber(&panel, server, file.string());
    EXPECT_EQ(panel.serial, "C3D4");
    EXPECT_EQ(qn_testing::TempDir::read(file), "C3D4");
}

// A device, a FIFO or a link named as the file is neither read (an endless device would grow
// the daemon without bound) nor replaced (renamed over, a device node would be gone for the
// whole machine); a file far too long for a serial is left alone too. Each is told.
TEST_F(NodeEnclosureTest, SerialNumberFileThatIsNoShortRegularFileIsToldAndLeftAsItIs)
{
    // The target of the link case. Its text is checked at the end, which would reveal a write that
    // went through the link.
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
        // symlink_status looks at the link itself. With status, a link replaced by a regular file
        // would look unchanged, because its target is a regular file too.
        const auto before = std::filesystem::symlink_status(path).type();
        testing::internal::CaptureStderr();
        // The FIFO has no writer, so an ordinary blocking open for reading would hang the test
        // here.
        EXPECT_FALSE(updateSerialNumberFile(path.string(), "A1B2"));
        // The whole text is compared, so a second message on standard error would fail the case as
        // well.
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
    // The file variable wins over the folder variable, which has "/serial_number.txt" added: "/w"
    // gives "/w/serial_number.txt". An empty value counts as unset for both.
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
        // A plain reference for the lambda to capture, since not every C++ standard allows
        // capturing a structured binding.
        const Environment& environment = variables;
        // Looks names up in the row's map, so the process environment plays no part. It returns an
        // empty text for a variable set to nothing and nullopt for an absent one, which leaves
        // serialNumberFilePath to treat the two alike.
        const auto lookup = [&environment](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(serialNumberFilePath(lookup), path) << path;
    }
}

} // namespace node_enclosure_test
