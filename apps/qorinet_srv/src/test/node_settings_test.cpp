/*
 * Runs NodeSettings against real XML files in a temporary directory and compares what the getters
 * return, the exact bytes left on disk and the records logged under "QNSRV". The fixture gives
 * each test its own directory, log capture and settings object, and tests that loop or reload
 * build a further local one. setFile binds a path and reads it; from then on setNodeTitle and
 * setValue write changes through to that file.
 */
#include "qorinet_srv/src/node_settings.h"

#include "testing/capturing_log_backend.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace node_settings_test {

namespace fs = std::filesystem;
using qn_testing::TempDir;

// Compared byte for byte with both the file and toText(), so the space before "/>" and the final
// newline count.
const std::string kDefaultDocument = "<?xml version=\"1.0\"?>\n<QORINetServer />\n";

class SrvNodeSettings : public testing::Test {
protected:
    std::string path() const { return (dir_ / "qorinet_srv.xml").string(); }
    // Counts messages that begin with the prefix: rfind with position 0 can match only at the
    // start. This suits records whose tail varies, such as an XML dump.
    size_t logged(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& message : log_.messages("QNSRV"))
            count += message.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the settings object goes before the log backend
    // and the directory.
    TempDir dir_;
    qn_testing::CapturingLogBackend log_;
    qorinet_srv::NodeSettings settings_;
};

TEST_F(SrvNodeSettings, AFileThatIsNotTheDaemonsOwnIsReplacedByTheDefault)
{
    struct Case {
        const char* name;
        const char* content;  // null: no file
        // The record giving the reason, expected once beside the one that names the path.
        const char* record;
    };
    const Case cases[] = {
        {"missing", nullptr,
         "NodeSettings::setFile XML parsing failed - creating default - status = File was not found"},
        {"malformed", "<QORINetServer><NodeTitle>x</QORINetServer>",
         "NodeSettings::setFile XML parsing failed - creating default - status = Start-end tags mismatch"},
        {"empty", "", "NodeSettings::setFile XML parsing failed - creating default - status = No document element found"},
        {"foreign root", "<?xml version=\"1.0\"?>\n<Settings><NodeTitle>x</NodeTitle></Settings>\n",
         "NodeSettings::setFile XML root elem invalid - creating default"},
        {"root of another case", "<qorinetserver><NodeTitle>x</NodeTitle></qorinetserver>",
         "NodeSettings::setFile XML root elem invalid - creating default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // Clears the default document the previous case left behind, so "missing" holds wherever
        // it stands in the table. Removing an absent file is no error.
        fs::remove(path());
        if (c.content != nullptr)
            dir_.write("qorinet_srv.xml", c.content);
        // A new object for each case, so no title can carry over from the one before.
        qorinet_srv::NodeSettings settings;
        settings.setFile(path());
        EXPECT_EQ(settings.getNodeTitle(), "");
        EXPECT_EQ(TempDir::read(path()), kDefaultDocument);
        EXPECT_EQ(TempDir::modeOf(path()), 0644u);
        EXPECT_EQ(log_.count("QNSRV", "NodeSettings::setFile " + path()), 1u);
        EXPECT_EQ(log_.count("QNSRV", c.record), 1u);
    }
}

TEST_F(SrvNodeSettings, TitleIsCreatedSavedAndReadBack)
{
    // The Other element is never set here; it shows that a save keeps the rest of the document.
    dir_.write("qorinet_srv.xml", "<?xml version=\"1.0\"?>\n<QORINetServer><Other>kept</Other></QORINetServer>\n");
    settings_.setFile(path());
    EXPECT_EQ(settings_.getNodeTitle(), "");
    // The ordinary record has the path after "setFile", so this prefix matches only the two
    // fallback records.
    EXPECT_EQ(logged("NodeSettings::setFile XML"), 0u);

    // In element text the angle brackets and the ampersand are escaped, while the double quotes
    // are written as they are.
    settings_.setNodeTitle("Lab <2> & \"B\"");
    EXPECT_EQ(TempDir::read(path()),
              "<?xml version=\"1.0\"?>\n<QORINetServer>\n\t<Other>kept</Other>\n"
              "\t<NodeTitle>Lab &lt;2&gt; &amp; \"B\"</NodeTitle>\n</QORINetServer>\n");
    EXPECT_EQ(logged("setValue XML Dump: <?xml"), 1u);

    qorinet_srv::NodeSettings reloaded;
    reloaded.setFile(path());
    EXPECT_EQ(reloaded.getNodeTitle(), "Lab <2> & \"B\"");
    EXPECT_EQ(reloaded.getValue("Other", "none"), "kept");
    EXPECT_EQ(reloaded.getValue("Missing", "none"), "none");
}

// The name goes into the node's discovery answer, which must fit one datagram and be read by
// every strict XML parser: a title beyond a node name's bound (as the file escapes it), or one
// that is not UTF-8 or holds a character XML does not allow (once the file is parsed), is not
// taken, with a warning that names the file and what is wrong; the rest of the file is read, and
// the file stays as it is until a title is saved.
TEST_F(SrvNodeSettings, ATitleThatCannotBeANodeNameIsNotTaken)
{
    // Each "&amp;" is five bytes in the file but one character once parsed. 51 of them make 255
    // bytes and are taken, 52 make 260 and are refused, which shows that the bound applies to the
    // escaped form.
    const auto amps = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += "&amp;";
        return text;
    };
    const auto beyond = [](size_t bytes) {
        return "takes " + std::to_string(bytes) + " bytes as XML text, more than the 255 a node name may take";
    };
    // One stray byte after these 254 makes 255, still within the bound, so the encoding is the
    // fault reported and not the length.
    const std::string a254(254, 'a');
    struct Case {
        std::string stored;  // as the file holds it
        std::string fault;   // empty: taken
    };
    // The cases sit on both sides of each rule: 255 bytes against 256, a tab reference against
    // other control characters, a real reference against an escaped ampersand followed by the same
    // text. "a&amp;#0;b" is taken because it parses to plain characters and refers to nothing.
    const Case cases[] = {
        {std::string(255, 'n'), ""},
        {amps(51), ""},
        {"a&#9;b\xEF\xBF\xBD\xF0\x9F\x98\x80", ""},
        {std::string(256, 'n'), beyond(256)},
        {amps(52), beyond(260)},
        {std::string(70'000, 'n'), beyond(70'000)},
        {"a&#1;b", "\"a\\x01b\" holds U+0001, which XML does not allow"},
        {"a&#01;b", "\"a\\x01b\" holds U+0001, which XML does not allow"},  // as the daemon once saved it
        {"a&#31;b", "\"a\\x1Fb\" holds U+001F, which XML does not allow"},
        {"x\xFF\xFEy", "\"x\\xFF\\xFEy\" is not UTF-8"},
        {a254 + "\xC3", "\"" + a254 + "\\xC3\" is not UTF-8"},
        {"n\xC3\x28m", "\"n\\xC3(m\" is not UTF-8"},
        {"a&#xFFFF;b", "\"a\\xEF\\xBF\\xBFb\" holds U+FFFF, which XML does not allow"},
        // The parse would keep "a" alone.
        {"a&#0;b", "\"a&#0;b\" refers to U+0000, which XML does not allow"},
        {"a&#x0;b", "\"a&#x0;b\" refers to U+0000, which XML does not allow"},
        {"a&#x00000;b", "\"a&#x00000;b\" refers to U+0000, which XML does not allow"},
        {"a&amp;#0;b", ""},
        // The parse would keep "a&e;b", which a reader refuses.
        {"a&e;b", "\"a&e;b\" refers to the entity \"e\", which is none of XML's predefined lt, gt, amp, apos and quot"},
        {"a&amp;e;b", ""},
    };
    for (const Case& c : cases) {
        // Only the first ten bytes and the size are shown, as one case is 70,000 bytes long.
        SCOPED_TRACE(c.stored.substr(0, 10) + "... of " + std::to_string(c.stored.size()));
        const std::string content =
            "<QORINetServer><NodeTitle>" + c.stored + "</NodeTitle><Other>kept</Other></QORINetServer>";
        dir_.write("qorinet_srv.xml", content);
        log_.clear();
        qorinet_srv::NodeSettings settings;
        // Capture starts just before setFile, so err holds the output of that call alone.
        testing::internal::CaptureStderr();
        settings.setFile(path());
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(settings.getValue("Other", "none"), "kept");
        EXPECT_EQ(TempDir::read(path()), content);
        // Counts warnings under any tag. Together with the exact text checked below, this proves
        // that the expected warning is the only one.
        size_t warnings = 0;
        for (const auto& record : log_.records())
            warnings += record.level == uni::log::UniLogSeverityLevel::WARNING ? 1 : 0;
        if (c.fault.empty()) {
            EXPECT_FALSE(settings.getNodeTitle().empty());
            EXPECT_EQ(err, "");
            EXPECT_EQ(warnings, 0u);
            continue;
        }
        EXPECT_EQ(settings.getNodeTitle(), "");
        const std::string warning = "settings file " + path() + ": NodeTitle " + c.fault + "; the name is not taken";
        // Standard error carries the same text as the log, after the program's short name and the
        // severity.
        EXPECT_EQ(err, std::string(program_invocation_short_name) + ": warning: " + warning + "\n");
        EXPECT_EQ(warnings, 1u);
        EXPECT_EQ(log_.count("QNSRV", warning), 1u);

        // Saving fills the refused element in place: NodeTitle stays ahead of Other and no second
        // one is added.
        settings.setNodeTitle("saved");
        EXPECT_EQ(TempDir::read(path()), "<?xml version=\"1.0\"?>\n<QORINetServer>\n\t<NodeTitle>saved</NodeTitle>\n"
                                         "\t<Other>kept</Other>\n</QORINetServer>\n");
    }
}

TEST_F(SrvNodeSettings, AnUnchangedTitleWritesNothing)
{
    settings_.setFile(path());
    settings_.setNodeTitle("node-1");
    // With the file gone, any write would recreate it, so its absence proves that the repeated
    // title was not saved.
    fs::remove(path());
    log_.clear();

    settings_.setNodeTitle("node-1");
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_TRUE(log_.messages("QNSRV").empty());

    // Byte-wise: a change of case is a change.
    settings_.setNodeTitle("Node-1");
    // The changed title brings the file back, written from the document in memory.
    EXPECT_NE(TempDir::read(path()).find("<NodeTitle>Node-1</NodeTitle>"), std::string::npos);
}

TEST_F(SrvNodeSettings, TheFirstOfTwoTitlesIsReadAndOverwritten)
{
    // Only the first NodeTitle is read and replaced; the second must survive the save untouched.
    dir_.write("qorinet_srv.xml",
               "<QORINetServer><NodeTitle>first</NodeTitle><NodeTitle>second</NodeTitle><Empty/></QORINetServer>");
    settings_.setFile(path());
    EXPECT_EQ(settings_.getNodeTitle(), "first");
    // An element that is present but empty yields an empty string; the default is for absent
    // elements.
    EXPECT_EQ(settings_.getValue("Empty", "default"), "");

    settings_.setNodeTitle("third");
    EXPECT_EQ(TempDir::read(path()),
              "<?xml version=\"1.0\"?>\n<QORINetServer>\n\t<NodeTitle>third</NodeTitle>\n"
              "\t<NodeTitle>second</NodeTitle>\n\t<Empty />\n</QORINetServer>\n");
}

// setFile is never called here, so there is no path to write to and the directory must stay empty.
TEST_F(SrvNodeSettings, WithoutABoundFileValuesStayInMemory)
{
    settings_.setNodeTitle("unsaved");
    EXPECT_EQ(settings_.getNodeTitle(), "unsaved");
    EXPECT_TRUE(fs::is_empty(dir_.path()));

    // The reset drops the title held in memory, and the document then serializes to the same text
    // as a newly created default file.
    settings_.resetToDefault();
    EXPECT_EQ(settings_.getNodeTitle(), "");
    EXPECT_EQ(settings_.toText(), kDefaultDocument);
}

TEST_F(SrvNodeSettings, AnUnwritableDirectoryKeepsTheValueInMemory)
{
    // The parent directory does not exist, so neither the default document nor the later title can
    // be written, yet the title must still be readable.
    const std::string inMissingDir = (dir_ / "no-such-dir" / "qorinet_srv.xml").string();
    settings_.setFile(inMissingDir);
    settings_.setNodeTitle("kept");
    EXPECT_EQ(settings_.getNodeTitle(), "kept");
    EXPECT_FALSE(fs::exists(inMissingDir));
}

TEST_F(SrvNodeSettings, KeysThatAreNotElementNamesAreRefused)
{
    settings_.setFile(path());
    const std::string before = TempDir::read(path());
    // Several of these would mean something as a path or an XPath expression, such as
    // "//NodeTitle" or "count(*)"; others break XML naming, such as "1st" with its leading digit.
    // Reading gives the default and writing leaves the file unchanged.
    for (const std::string key : {"", "a/b", "..", "//NodeTitle", "count(*)", "@attr", "1st", "x y"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(settings_.getValue(key, "default"), "default");
        settings_.setValue(key, "value");
        EXPECT_EQ(TempDir::read(path()), before);
    }
}

} // namespace node_settings_test
