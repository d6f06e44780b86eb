#pragma once

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <strings.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the handler tables of other modules: installs one catch-all row of
// form-4 handlers under the given target types while it exists, records each call and answers
// the scripted result and text per property name (0 and the name otherwise), the name matched
// without regard to case as the tables match it. One at a time.
class RecordingPropHandlers {
public:
    struct Call {
        bool set;
        int32_t board;
        int32_t type;
        int32_t item;
        std::string name;
        std::string value; // the value set; for a get, the text the getter found in its output
        bool operator==(const Call&) const = default;
    };

    explicit RecordingPropHandlers(std::vector<int32_t> types);
    ~RecordingPropHandlers();
    RecordingPropHandlers(const RecordingPropHandlers&) = delete;
    RecordingPropHandlers& operator=(const RecordingPropHandlers&) = delete;

    void setResult(const std::string& name, int32_t result) { results_[name] = result; }
    void setAnswer(const std::string& name, const std::string& answer) { answers_[name] = answer; }
    // The answer for one item (a channel) only; it goes before the name's own.
    void setItemAnswer(const std::string& name, int32_t item, const std::string& answer)
    {
        itemAnswers_[{name, item}] = answer;
    }
    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    static int32_t set(const TargetPart& board, const TargetPart& item, const std::string& name,
                       const std::string& value);
    static int32_t get(const TargetPart& board, const TargetPart& item, const std::string& name, std::string& out);
    int32_t resultOf(const std::string& name) const;

    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return ::strcasecmp(a.c_str(), b.c_str()) < 0;
        }
        bool operator()(const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) const
        {
            const int names = ::strcasecmp(a.first.c_str(), b.first.c_str());
            return names != 0 ? names < 0 : a.second < b.second;
        }
    };

    std::vector<int32_t> types_;
    std::vector<PropHandlerTable> previous_;
    std::map<std::string, int32_t, NoCaseLess> results_;
    std::map<std::string, std::string, NoCaseLess> answers_;
    std::map<std::pair<std::string, int32_t>, std::string, NoCaseLess> itemAnswers_;
    std::vector<Call> calls_;
};

} // namespace qn_testing
