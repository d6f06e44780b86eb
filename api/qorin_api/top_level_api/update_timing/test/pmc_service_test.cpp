/*
 * Runs PMCService against a scripted command runner, so no pmc process is started. A test gives
 * the runner a reply, passes query commands to the service and checks the argument vector that
 * arrived, the result code and the key/value map made from the reply text. The two parsing steps,
 * text to words and words to map, are also driven directly. The runner is shared with the service
 * and guards its reply and its log with a mutex, because an asynchronous query may still be
 * running when the test scripts the next reply.
 */
#include "qorin_api/top_level_api/update_timing/pmc_service.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <mutex>

namespace pmc_service_test {

using linuxptp::PMCAnswer;
using linuxptp::PMCService;

// pmc's answer to the two data-set queries, in its layout: the echo of each command, a
// response header per answering port, then one indented line per field.
constexpr const char* kDataSets = "sending: GET PORT_DATA_SET\n"
                                  "sending: GET CURRENT_DATA_SET\n"
                                  "\t0242ac.fffe.110002-1 seq 0 RESPONSE MANAGEMENT PORT_DATA_SET \n"
                                  "\t\tportIdentity            0242ac.fffe.110002-1\n"
                                  "\t\tportState               SLAVE\n"
                                  "\t\tlogMinDelayReqInterval  0\n"
                                  "\t\tpeerMeanPathDelay       0\n"
                                  "\t0242ac.fffe.110002-0 seq 1 RESPONSE MANAGEMENT CURRENT_DATA_SET \n"
                                  "\t\tstepsRemoved     1\n"
                                  "\t\toffsetFromMaster -5000000.0\n"
                                  "\t\tmeanPathDelay    812.0\n";

// Answers every run with the scripted result; keeps the argument vectors.
class FakePmcRunner : public uni::IfCommandRunner {
public:
    // Logging and copying the result happen under one lock, so a query on another thread gets a
    // whole reply and not one that reply() is halfway through replacing.
    uni::CommandResult run(const std::vector<std::string>& argv) override
    {
        std::lock_guard lock(mutex);
        runs.push_back(argv);
        return answer;
    }
    // A non-zero status still has started set, so the service sees a command that ran and failed,
    // which is a different case from one that could not be started.
    void reply(const std::string& output, int status = 0)
    {
        std::lock_guard lock(mutex);
        answer = {.started = true, .exitStatus = status, .output = output};
    }

    std::mutex mutex;
    uni::CommandResult answer;
    std::vector<std::vector<std::string>> runs;
};

const std::vector<std::string> kDataSetCommands {"GET PORT_DATA_SET", "GET CURRENT_DATA_SET"};

TEST(PMCService, DataSetsGiveTheirFields)
{
    auto runner = std::make_shared<FakePmcRunner>();
    runner->reply(kDataSets);
    PMCService service(false, runner);
    PMCAnswer answer;
    ASSERT_EQ(service.execPMC(kDataSetCommands, answer), 0);
    EXPECT_EQ(runner->runs.at(0), (std::vector<std::string> {"/usr/sbin/pmc", "-u", "-b", "0", "GET PORT_DATA_SET",
                                                              "GET CURRENT_DATA_SET"}));
    EXPECT_EQ(PMCService::getValue(answer, "portState"), "SLAVE");
    EXPECT_EQ(PMCService::getValue(answer, "portIdentity"), "0242ac.fffe.110002-1");
    EXPECT_EQ(PMCService::getValue(answer, "offsetFromMaster"), "-5000000.0");
    // The echo and header lines leave no entries in the map: four fields from the port data set
    // and three from the current one make the seven counted below. A key that is absent reads as
    // an empty string.
    EXPECT_EQ(PMCService::getValue(answer, "RESPONSE"), "");
    EXPECT_EQ(answer.size(), 7U);
}

TEST(PMCService, ReplyParsing)
{
    // Words are paired by position, not by line. In the second case foo takes portState as its
    // value, and SLAVE, left without a partner, is dropped; in the third the tab stays inside the
    // key and the final 1 is dropped.
    const struct {
        const char* what;
        const char* text;
        PMCAnswer expected;
    } cases[] = {
        {"tabs and a single space", "\t\t slaveOnly 0\n", {{"slaveOnly", "0"}}},
        {"one word shifts the pairing", "foo\n\t\tportState SLAVE\n", {{"foo", "portState"}}},
        {"a tab is no separator", "\t\tportState\tSLAVE\n\t\tstepsRemoved 1\n",
         {{"portState\tSLAVE", "stepsRemoved"}}},
        {"the first value wins", "portState SLAVE\nportState MASTER\n", {{"portState", "SLAVE"}}},
        {"empty", "", {}},
        {"only the echo", "sending: GET PORT_DATA_SET\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        linuxptp::splitPMCReply(c.text, words);
        PMCAnswer answer;
        linuxptp::toKeyValueMap(words, answer);
        EXPECT_EQ(answer, c.expected) << c.what;
    }
}

TEST(PMCService, FailuresAndTheDisabledService)
{
    auto runner = std::make_shared<FakePmcRunner>();
    PMCService service(false, runner);
    PMCAnswer answer;
    // The reply text is complete here, yet exit status 1 alone makes the query fail and keeps its
    // fields out of the answer.
    runner->reply(kDataSets, 1);
    EXPECT_EQ(service.execPMC(kDataSetCommands, answer), ERR_INTERNAL_ERROR);
    runner->answer = {}; // not started
    EXPECT_EQ(service.execPMC(kDataSetCommands, answer), ERR_INTERNAL_ERROR);
    runner->answer = {.started = true, .signalled = true, .timedOut = true, .exitStatus = -1, .output = {}};
    EXPECT_EQ(service.execPMC(kDataSetCommands, answer), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(answer.empty());

    // A disabled service reports success with an empty answer and does not touch the runner: the
    // three runs counted at the end are the three failures above.
    PMCService disabled(true, runner);
    runner->reply(kDataSets);
    EXPECT_EQ(disabled.execPMC(kDataSetCommands, answer), 0);
    EXPECT_EQ(disabled.execPMCAsync(kDataSetCommands, answer), 0);
    EXPECT_EQ(disabled.execPMCAsync(kDataSetCommands, answer), 0);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(runner->runs.size(), 3U);
}

TEST(PMCService, AsyncAnswersThePreviousQuery)
{
    auto runner = std::make_shared<FakePmcRunner>();
    runner->reply("slaveOnly 1\n");
    PMCService service(false, runner);
    PMCAnswer answer;
    EXPECT_EQ(service.execPMCAsync({"GET SLAVE_ONLY"}, answer), 0);
    EXPECT_TRUE(answer.empty()) << "the first call only starts a query";
    EXPECT_EQ(service.execPMCAsync(kDataSetCommands, answer), 0);
    EXPECT_EQ(answer, (PMCAnswer {{"slaveOnly", "1"}})) << "even though the commands differ";

    // The query started by the previous call may run before or after this change, so the next
    // call's answer is left unchecked. The query which that call starts surely sees the failing
    // reply, and the call after it collects the result.
    runner->reply(kDataSets, 1);
    EXPECT_EQ(service.execPMCAsync(kDataSetCommands, answer), 0);
    EXPECT_EQ(service.execPMCAsync(kDataSetCommands, answer), 0);
    EXPECT_TRUE(answer.empty()) << "a failed query delivers nothing";
}

} // namespace pmc_service_test
