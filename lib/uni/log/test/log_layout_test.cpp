/*
 * Pins down the text that the file, plain file and stream layouts produce, how control characters
 * and XML characters in a message are written, and how settings text selects formats and filters
 * by severity. Most tests log a record, read the line back and pass it through normalised, which
 * replaces time stamps and thread identifiers with fixed marks so that whole lines can be
 * compared. Filters are tested by attaching a receiver and collecting the severities that get
 * through.
 */
#include "log_test_support.h"

#include "uni/log/log_forwarding.h"

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/channel_logger.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/make_shared.hpp>
#include <fmt/format.h>

#include <pthread.h>

#include <set>
#include <sstream>

namespace log_test::log_layout_test {
namespace {

namespace src = boost::log::sources;

std::string thisThreadId()
{
    // "0x" and 16 zero-padded digits make 18 characters, the width that normalised looks for. It
    // gives the calling thread's identifier, so it matches records logged from the test's own
    // thread.
    return fmt::format("0x{:016x}", static_cast<uintmax_t>(::pthread_self()));
}

// A stream sink with one of the internal layouts, to show records that no file sink accepts.
std::shared_ptr<std::ostringstream> attachLayout(boost::log::formatter layout)
{
    auto out = std::make_shared<std::ostringstream>();
    auto backend = boost::make_shared<boost::log::sinks::text_ostream_backend>();
    // The null deleter keeps the back end from owning the stream. The returned pointer is the
    // owner, so the caller must hold it while records are written.
    backend->add_stream(boost::shared_ptr<std::ostream>(out.get(), boost::null_deleter()));
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>>(backend);
    sink->set_formatter(std::move(layout));
    boost::log::core::get()->add_sink(sink);
    // The sink is added past the library's own functions, so logging, which the fixture leaves
    // disabled, has to be enabled here.
    boost::log::core::get()->set_logging_enabled(true);
    return out;
}

TEST_F(LogCoreTest, FileLayout)
{
    const std::string path = file("d.log");
    ASSERT_TRUE(uni::log::addFileSink(path, true, Level::SCOPE, 52428800, false, "", 0, 0, ""));
    const auto before = boost::posix_time::microsec_clock::local_time();
    uni::log::ChannelLogger("DATA_QUEUE").write(Level::INFO, "queue started");
    const auto after = boost::posix_time::microsec_clock::local_time();
    // A severity without a name is written as its number, here [9].
    uni::log::ChannelLogger("UNI_THREAD").write(static_cast<Level::T>(9), "odd level");
    uni::log::ChannelLogger("X").write(Level::SCOPE, "a<b & 'c' \"d\" >");

    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // The stamp takes the first 26 characters: 10 for the date, the T, 8 for the time, the point
    // and 6 for the microseconds.
    EXPECT_EQ(lines[0].substr(26), " t" + thisThreadId() + " DATA_QUEUE [INFO] queue started");
    const auto stamp = boost::posix_time::from_iso_extended_string(lines[0].substr(0, 26));
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(normalised(lines[1]), "<TS> t<TID> UNI_THREAD [9] odd level");
    EXPECT_EQ(normalised(lines[2]), "<TS> t<TID> X [SCOPE] a<b & 'c' \"d\" >");
}

TEST_F(LogCoreTest, FileLayoutLeavesMissingAttributesEmpty)
{
    auto out = attachLayout(uni::log_internal::fileFormatter());
    src::severity_logger<Level::T> withoutChannel;
    src::channel_logger<std::string> withoutSeverity(boost::log::keywords::channel = "CH");
    BOOST_LOG_SEV(withoutChannel, Level::WARNING) << "no channel";
    BOOST_LOG(withoutSeverity) << "no severity";
    // The separators stay when a value is missing: two spaces where the channel would be, and
    // empty brackets for the severity.
    EXPECT_EQ(normalised(out->str()), "<TS> t<TID>  [WARNING] no channel\n<TS> t<TID> CH [] no severity\n");
}

TEST_F(LogCoreTest, PlainFileLayout)
{
    const std::string path = file("p.log");
    ASSERT_TRUE(uni::log::addPlainFileSink(path, true, Level::SCOPE, ""));
    uni::log::ChannelLogger("DATA_QUEUE").write(Level::INFO, "a<b & 'c'");
    uni::log::ChannelLogger("C").write(static_cast<Level::T>(9), "");
    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // This layout puts nothing between its fields, not even the "t" before the thread identifier.
    // The fixed widths of the stamp and the identifier still let them be told apart.
    EXPECT_EQ(lines[0].substr(26), thisThreadId() + "DATA_QUEUE[INFO]a<b & 'c'");
    EXPECT_EQ(normalised(lines[1]), "<TS><TID>C[9]");
}

TEST_F(LogCoreTest, StreamLayouts)
{
    struct Case {
        bool escapeXml;
        std::string channel, message, expected;
    };
    // Escaping for XML covers the message but not the channel, and text that is already escaped is
    // escaped again: &lt; becomes &amp;lt;. Line ends and control characters are written as
    // escapes with or without it, so the one real line end in each result comes from the layout.
    const std::vector<Case> cases = {
        {false, "UNI_THREAD", "a<b & 'c'", "[<TID> UNI_THREAD] a<b & 'c'\n"},
        {true, "UNI_THREAD", "a<b & 'c'", "[<TID> UNI_THREAD] a&lt;b &amp; &apos;c&apos;\n"},
        {true, "UNI_THREAD", "x &lt; \"y\" > z", "[<TID> UNI_THREAD] x &amp;lt; &quot;y&quot; &gt; z\n"},
        {true, "A<&'B", "plain", "[<TID> A<&'B] plain\n"},
        {false, "C", "ends with a line end\n", "[<TID> C] ends with a line end\\n\n"},
        {true, "C", "a<b\n\x01", "[<TID> C] a&lt;b\\n\\x01\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        ASSERT_TRUE(uni::log::addStreamSink(out, false, c.escapeXml));
        uni::log::ChannelLogger(c.channel).write(Level::INFO, c.message);
        // The sink must go before `out` does at the end of the round, and the next case must not
        // write through two sinks.
        uni::log::removeAllSinks();
        EXPECT_EQ(normalised(out.str()), c.expected) << c.message;
        // normalised would hide a wrong identifier, so the real one is looked for in the raw text.
        EXPECT_NE(out.str().find(thisThreadId()), std::string::npos);
    }
}

// A client's text in a message cannot end its record's line: each layout, the forwarder's too,
// writes what would as escapes.
TEST_F(LogCoreTest, EveryLayoutWritesARecordAsOneLine)
{
    using namespace std::string_literals;
    // The text imitates a complete line of the file layout after its line end. The s suffix keeps
    // the zero byte and what follows, where a plain C string would stop at it.
    const std::string forged = "tgt:x\n2026-12-31T23:59:59.000000 t0x0000000000001092 QNSRV [ERROR] FORGED\r\0\xff\\"s;
    // The forged stamp and identifier have the shape that normalised replaces, so the expected
    // text goes through it too. The backslash is doubled, which keeps a literal one distinct from
    // the start of an escape.
    const std::string shown = normalised(
        "tgt:x\\n2026-12-31T23:59:59.000000 t0x0000000000001092 QNSRV [ERROR] FORGED\\r\\0\\xFF\\\\");
    const std::string path = file("d.log");
    const std::string plainPath = file("p.log");
    ASSERT_TRUE(uni::log::addFileSink(path, true, Level::SCOPE, 52428800, false, "", 0, 0, ""));
    ASSERT_TRUE(uni::log::addPlainFileSink(plainPath, true, Level::SCOPE, ""));
    std::ostringstream stream;
    ASSERT_TRUE(uni::log::addStreamSink(stream, false, false));
    auto receiver = std::make_shared<CapturingReceiver>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    uni::log::ChannelLogger("qns").write(Level::INFO, forged);
    uni::log::flushLogCore();

    EXPECT_EQ(normalised(readLines(path)), std::vector<std::string>{"<TS> t<TID> qns [INFO] " + shown});
    EXPECT_EQ(normalised(readLines(plainPath)), std::vector<std::string>{"<TS><TID>qns[INFO]" + shown});
    EXPECT_EQ(normalised(stream.str()), "[<TID> qns] " + shown + "\n");
    // Must hold before the first element is read.
    ASSERT_EQ(receiver->texts().size(), 1u);
    EXPECT_EQ(normalised(receiver->texts()[0]), shown);
}

TEST_F(LogCoreTest, SettingsFormatsUseTheSeverityAndChannelFactories)
{
    const std::string path = file("s.log");
    // Arguments inside a placeholder are ignored.
    std::istringstream settings("[Core]\nDisableLogging=false\n" +
                                textFileSinkSettings(path, R"(%Severity%|%Channel%|%Severity(format=\"x\")%|%Message%)"));
    ASSERT_TRUE(uni::log::initFromStream(settings));
    uni::log::ChannelLogger logger("UNI_THREAD");
    logger.write(Level::WARNING, "w");
    logger.write(static_cast<Level::T>(9), "nine");
    uni::log::flushLogCore();
    EXPECT_EQ(readLines(path), (std::vector<std::string>{"WARNING|UNI_THREAD|WARNING|w", "9|UNI_THREAD|9|nine"}));
}

// A core filter from a settings text, and the severities of the eight levels that pass it
// (-1 would stand for a record without severity).
struct FilterCase {
    // Also serves as the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    std::string name;
    std::string filter;
    std::set<int> passing;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterCase.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsSeverityFilter : public LogCoreTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SettingsSeverityFilter, ComparesByNumericSeverity)
{
    std::istringstream settings("[Core]\nFilter=\"" + GetParam().filter + "\"\n");
    ASSERT_TRUE(uni::log::initFromStream(settings));
    // Forwarders have no threshold of their own, so what arrives here is decided by the core
    // filter.
    auto receiver = std::make_shared<CapturingReceiver>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    uni::log::ChannelLogger logger("C");
    for (int level = Level::SCOPE; level <= Level::FATAL; ++level)
        logger.write(static_cast<Level::T>(level), "r");
    // CapturingReceiver stores -1 when the severity is missing. None of the expected sets has -1,
    // so this record must fail every filter, including "not equal" and "less than".
    src::channel_logger<std::string> withoutSeverity(boost::log::keywords::channel = "C");
    BOOST_LOG(withoutSeverity) << "r";

    std::set<int> passing;
    for (const auto& r : receiver->received())
        passing.insert(r.severity);
    EXPECT_EQ(passing, GetParam().passing) << GetParam().filter;
}

// The numbers run from SCOPE, 0, to FATAL, 7, with trace 2, info 3, warning 5 and error 6. "<
// trace" therefore passes 0 and 1. Names are matched without regard to case, and a bare %Severity%
// asks whether the record has one at all.
INSTANTIATE_TEST_SUITE_P(
    Relations, SettingsSeverityFilter,
    ::testing::Values(FilterCase{"AtLeastWarning", "%Severity% >= Warning", {5, 6, 7}},
                      FilterCase{"AboveInfo", "%Severity% > info", {4, 5, 6, 7}},
                      // Not a severity name: reads as debug.
                      FilterCase{"AtLeastUnknownName", "%Severity% >= verbose", {1, 2, 3, 4, 5, 6, 7}},
                      FilterCase{"Equal", "%Severity% = ERROR", {6}},
                      FilterCase{"NotEqual", "%Severity% != error", {0, 1, 2, 3, 4, 5, 7}},
                      FilterCase{"Below", "%Severity% < trace", {0, 1}},
                      FilterCase{"AtMost", "%Severity% <= trace", {0, 1, 2}},
                      FilterCase{"Exists", "%Severity%", {0, 1, 2, 3, 4, 5, 6, 7}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(LogCoreTest, SettingsFilterRejectsOtherRelationsAndBadArguments)
{
    // The first two use relations meant for strings. The others have a space before or after the
    // name, or no name at all; these are refused, whereas an unknown word such as verbose is
    // accepted.
    for (const std::string filter : {R"(%Severity% begins_with \"W\")", R"(%Severity% contains info)",
                                     R"(%Severity% >= \" info\")", R"(%Severity% >= \"info \")",
                                     R"(%Severity% >= \"\")"}) {
        std::ostringstream err;
        auto* oldErr = std::cerr.rdbuf(err.rdbuf());
        std::istringstream settings("[Core]\nFilter=\"" + filter + "\"\n");
        const bool accepted = uni::log::initFromStream(settings);
        // Put back before the checks and before `err` is destroyed, or std::cerr would be left
        // with a dangling buffer.
        std::cerr.rdbuf(oldErr);
        EXPECT_FALSE(accepted) << filter;
        EXPECT_FALSE(err.str().empty()) << filter;
    }
}

} // namespace
} // namespace log_test::log_layout_test
