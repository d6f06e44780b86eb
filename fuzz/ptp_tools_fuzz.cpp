// What the compact system's timing updater reads from the PTP tools: the answer of pmc becomes
// field names and value words of one word each, the first value of a field winning, the same
// through the management client as from the text; the timing state read from it is one of the
// five states; and the periodic output of the PTP clock starts, when it does, at a whole
// second of the clock that phc_ctl printed, never at a time the clock cannot have.
//
// Input: the output of pmc, a zero byte, the output of phc_ctl.

#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/update_timing/pmc_service.h"
#include "testing/fake_command_runner.h"
#include "testing/temp_dir.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_ptp_tools {

const std::string kDataSetQuery = "/usr/sbin/pmc -u -b 0 GET PORT_DATA_SET GET CURRENT_DATA_SET";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void checkAnswer(const std::string& output)
{
    std::vector<std::string> words;
    linuxptp::splitPMCReply(output, words);
    for (const std::string& word : words)
        FUZZ_CHECK(!word.empty() && !isBlank(word.front()) && !isBlank(word.back()) &&
                   word.find(' ') == std::string::npos);
    linuxptp::PMCAnswer fromText;
    linuxptp::toKeyValueMap(words, fromText);
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        FUZZ_CHECK(fromText.count(words[i]) == 1);
    for (const auto& [key, value] : fromText) {
        size_t first = 0;
        while (words[first] != key)
            first += 2;
        FUZZ_CHECK(words[first + 1] == value);
    }

    auto runner = std::make_shared<qn_testing::FakeCommandRunner>();
    runner->answer(kDataSetQuery, qn_testing::FakeCommandRunner::exited(0, output));
    linuxptp::PMCService service(false, runner);
    linuxptp::PMCAnswer answer;
    FUZZ_CHECK(service.execPMC({"GET PORT_DATA_SET", "GET CURRENT_DATA_SET"}, answer) == 0);
    FUZZ_CHECK(answer == fromText);
}


void checkTimingState(const std::string& pmc, const std::string& phc)
{
    const fuzz::ScopedBoards boards(1);
    const qn_testing::FakeSleepContext sleeps;
    qn_testing::TempDir dir;
    dir.write("period", "");
    auto runner = std::make_shared<qn_testing::FakeCommandRunner>();
    runner->answer(kDataSetQuery, qn_testing::FakeCommandRunner::exited(0, pmc));
    runner->answer("/usr/sbin/phc_ctl /dev/ptp0 -- get", qn_testing::FakeCommandRunner::exited(0, phc));
    param_update_timing::PeltraHost host;
    host.runner = runner;
    host.pmcRunner = runner;
    host.ptp4lDirectory = (dir / "ptp4l").string();
    host.periodFile = (dir / "period").string();
    host.now = [] { return std::time_t {1719835200}; };
    {
        param_update_timing::UpdateTimingPeltra updater(false, host);
        // The first read starts the query, the second takes its answer.
        for (int read = 0; read < 2; ++read) {
            int32_t state = -1;
            FUZZ_CHECK(updater.getTimingState(0, &state) == 0);
            FUZZ_CHECK(state >= 1 && state <= 5);
        }
    }
    const std::string written = qn_testing::TempDir::read(dir / "period");
    if (written.empty())
        return;
    // "0 <start second> 0 1 20\n"
    const std::string tail = " 0 1 20\n";
    FUZZ_CHECK(written.rfind("0 ", 0) == 0 && written.size() > 2 + tail.size() &&
               written.compare(written.size() - tail.size(), tail.size(), tail) == 0);
    const std::string start = written.substr(2, written.size() - 2 - tail.size());
    int64_t second = 0;
    const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), second);
    FUZZ_CHECK(error == std::errc() && end == start.data() + start.size() && second >= 3);
}

} // namespace fuzz_ptp_tools

QN_FUZZ_TARGET(ptp_tools)
{
    using namespace fuzz_ptp_tools;
    const std::string_view input = fuzz::textOf(data, size);
    const size_t split = input.find('\0');
    const std::string pmc(input.substr(0, split));
    const std::string phc(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    checkAnswer(pmc);
    checkTimingState(pmc, phc);
    return 0;
}
