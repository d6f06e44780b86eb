/*
 * Runs the pmc command-line client and turns its printed reply into a map of field names and
 * values. execPMC does this at once, splitting the text into words and pairing them; execPMCAsync
 * hands out the reply to the previous call's query and starts the next, so its answers lag one
 * call behind.
 */
#include "qorin_api/top_level_api/update_timing/pmc_service.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/blank_text.h"

#include <sstream>

namespace linuxptp {
namespace {

const std::string kPmc = "/usr/sbin/pmc";

using uni::isBlank;
using uni::trimmed;

} // namespace

PMCService::PMCService(bool disabled, std::shared_ptr<uni::IfCommandRunner> runner)
    : disabled_(disabled), runner_(std::move(runner))
{
}

PMCService::~PMCService()
{
    // The background query uses this object's members through its captured pointer, so they must
    // outlive it.
    if (pendingQuery_.valid())
        pendingQuery_.wait();
}

int PMCService::execPMC(const std::vector<std::string>& commands, PMCAnswer& answer)
{
    if (disabled_)
        return 0;
    // Local socket, no boundary hops: only the node's own clock answers.
    std::vector<std::string> argv {kPmc, "-u", "-b", "0"};
    argv.insert(argv.end(), commands.begin(), commands.end());
    const uni::CommandResult result = runner_->run(argv);
    if (!result.succeeded())
        return ERR_INTERNAL_ERROR;
    std::vector<std::string> words;
    splitPMCReply(result.output, words);
    toKeyValueMap(words, answer);
    return 0;
}

int PMCService::execPMCAsync(const std::vector<std::string>& commands, PMCAnswer& answer)
{
    try {
        // Blocks if the earlier query is still running. get() also leaves the future invalid, so
        // no result is handed out twice.
        if (pendingQuery_.valid())
            answer = pendingQuery_.get();
        // The commands are copied, as the caller's vector may be gone before the query runs.
        // execPMC's result is dropped, so a failed run delivers an empty map.
        pendingQuery_ = std::async([this, commands] {
            PMCAnswer fresh;
            execPMC(commands, fresh);
            return fresh;
        });
    } catch (const std::exception&) {
        // The caller goes on with what it has; the next call tries again.
    }
    return 0;
}

std::string PMCService::getValue(const PMCAnswer& answer, const std::string& key)
{
    const auto found = answer.find(key);
    return found != answer.end() ? found->second : std::string {};
}

void splitPMCReply(const std::string& text, std::vector<std::string>& words)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("sending:") != std::string::npos)
            continue;
        const std::string content = trimmed(line);
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= content.size() && !content.empty()) {
            const size_t space = content.find(' ', start);
            // Without a further space the length is huge, and substr stops at the end of the text.
            const std::string part = trimmed(content.substr(start, space - start));
            if (!part.empty())
                parts.push_back(part);
            if (space == std::string::npos)
                break;
            start = space + 1;
        }
        if (parts.size() == 1 || parts.size() == 2)
            words.insert(words.end(), parts.begin(), parts.end());
    }
}

void toKeyValueMap(const std::vector<std::string>& words, PMCAnswer& answer)
{
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        answer.emplace(words[i], words[i + 1]);
}

} // namespace linuxptp
