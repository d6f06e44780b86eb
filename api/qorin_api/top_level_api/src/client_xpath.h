#pragma once

// XPath texts that clients send (the targets and items of the XML parameter calls, the TEDS
// chain selectors) are answered as pugixml answers them wherever its evaluation stays within
// what one request may spend, and stopped where it does not. pugixml cannot be stopped from
// inside, so a text is evaluated under the API mutex in this process only where its charge
// (xpathEvaluationCost, a bound of every loop pugixml runs for it) lies so far below that limit
// that no error of the charge brings it near; any other text is evaluated in a child process
// that holds the document as it stands (xpath_child_evaluation.h) and is ended at the limit.

#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What one request with XPath texts (a target's sub-path and its retry without trailing digits,
// an item) may spend: its thread from the limit's start, compiling and charging its texts
// among it, and the child processes that evaluate them.
inline constexpr std::chrono::milliseconds kClientXPathCpu {250};

// A unit of the charge costs pugixml a few nanoseconds, some 10 where each is a walk through
// memory the nodes lie apart in, and no unit more than a miss of every cache, some 100 ns: a
// text charged this little costs 0.2 s at the very worst, and most a few milliseconds. So do
// the bytes it may hold against what a child may.
inline constexpr size_t kInProcessXPathWork = 2'000'000;
inline constexpr size_t kInProcessXPathBytes = 8U << 20U;

// Made, and asked, on the thread that serves the request.
class ClientXPathLimit {
public:
    ClientXPathLimit();
    std::chrono::nanoseconds left() const;
    void spendInChild(std::chrono::nanoseconds spent) { children_ += spent; }

private:
    std::chrono::nanoseconds started_;
    std::chrono::nanoseconds children_ {0};
};

// Whether the text, from `context`, is evaluated in this process.
bool isCheapClientXPath(std::string_view expression, const pugi::xml_node& context);

// The text evaluated in this process, whatever it costs: for a text found cheap.
void evaluateXPathHere(const pugi::xpath_query& query, const pugi::xml_node& context, XPathEvaluated& evaluated);

class ClientXPath {
public:
    // 0, or ERROR_XML_XPATH_COMPILATION_ERROR for a text the compiler refuses.
    int32_t compile(const std::string& expression);
    pugi::xpath_value_type returnType() const { return query_->return_type(); }

    // 0 with the answer; ERR_PARAM_INVALID, nothing answered, where the evaluation would pass
    // what is left of the request's limit; ERR_INTERNAL_ERROR where no process could evaluate it.
    int32_t evaluate(const pugi::xml_node& context, ClientXPathLimit& limit, XPathEvaluated& evaluated) const;

private:
    std::string expression_;
    std::optional<pugi::xpath_query> query_;
};
