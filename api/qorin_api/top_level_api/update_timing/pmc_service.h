#pragma once

#include "uni/command_runner.h"

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The management client of the node's PTP daemon: pmc asked for data sets, its printed answer
// turned into field names and value words.
namespace linuxptp {

// Field name -> the word printed after it.
using PMCAnswer = std::map<std::string, std::string>;

class PMCService {
public:
    // A pmc that does not end within this is killed and the query fails.
    static constexpr std::chrono::seconds kTimeLimit {5};

    // A disabled service (simulated boards) runs nothing and answers empty.
    explicit PMCService(bool disabled,
                        std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>(kTimeLimit));
    // Waits for a pending query, at most the runner's time limit.
    ~PMCService();
    PMCService(const PMCService&) = delete;
    PMCService& operator=(const PMCService&) = delete;

    // Runs one query and adds its fields to the answer: 0, or ERR_INTERNAL_ERROR when pmc
    // could not be started, failed or overran the time limit (the answer then gets nothing).
    int execPMC(const std::vector<std::string>& commands, PMCAnswer& answer);
    // Replaces the answer with that of the previous call's query (left alone when there was
    // none or it failed to deliver) and starts the next one in the background. Always 0.
    int execPMCAsync(const std::vector<std::string>& commands, PMCAnswer& answer);
    // The value of the key, empty when absent.
    static std::string getValue(const PMCAnswer& answer, const std::string& key);

private:
    bool disabled_;
    std::shared_ptr<uni::IfCommandRunner> runner_;
    std::future<PMCAnswer> pendingQuery_;
};

// The words of the lines of one or two words; the echo of each command ("sending:") and the
// response headers (three words or more) are left out.
void splitPMCReply(const std::string& text, std::vector<std::string>& words);
// The words in pairs from the start; the first value of a key wins, an odd last word is dropped.
void toKeyValueMap(const std::vector<std::string>& words, PMCAnswer& answer);

} // namespace linuxptp
