#pragma once

// XPath texts that clients send (the targets and items of the XML parameter calls, the TEDS
// chain selectors) are answered as pugixml answers them wherever its evaluation stays within
// what one request may spend, and stopped where it does not. pugixml cannot be stopped from
// inside, so this process evaluates a text under the API mutex only where its form bounds the
// work by a small multiple of the document (xpath_linear_form.h); any other text it reads no
// further than its length, and a child process that holds the document as it stands compiles
// and evaluates it (xpath_child_evaluation.h), ended at the request's limit.

#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"
#include "qorin_api/top_level_api/src/xpath_linear_form.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <string>

// What one request's XPath texts may spend: this thread's processor time while it handles
// them, and the child processes' that evaluate them.
inline constexpr std::chrono::milliseconds kClientXPathCpu {250};

class ClientXPathLimit {
public:
    std::chrono::nanoseconds left() const { return kClientXPathCpu - spent_; }
    void spend(std::chrono::nanoseconds spent) { spent_ += spent; }

private:
    std::chrono::nanoseconds spent_ {0};
};

// What the program that called the library spent on the request this thread serves before the
// call, in nanoseconds of the thread's processor time (the node server receiving, checking and
// parsing its client's message); it counts in the request's limit. Null, or an answer of 0 or
// less: nothing. Returns the source set before.
using ClientRequestSpentSource = int64_t (*)();
ClientRequestSpentSource setClientRequestSpentSource(ClientRequestSpentSource source);

// One request on this thread: every text evaluated while it is open shares its limit, however
// many the request asks (a target's sub-path, its retry, the item; the chain selectors of every
// channel a group names), and what the program spent on the request before its call. A request
// opened within another is that one.
class ClientXPathRequest {
public:
    ClientXPathRequest();
    ~ClientXPathRequest();
    ClientXPathRequest(const ClientXPathRequest&) = delete;
    ClientXPathRequest& operator=(const ClientXPathRequest&) = delete;

    ClientXPathLimit& limit() { return *limit_; }

private:
    ClientXPathLimit own_;
    ClientXPathLimit* limit_;
};

// 0 with the answer; ERROR_XML_XPATH_COMPILATION_ERROR for a text that does not compile;
// ERR_PARAM_INVALID, nothing answered, where its evaluation would pass what is left of the
// request's limit; ERR_INTERNAL_ERROR where no process could evaluate it. Where only a node set
// is wanted, a text of another type is not evaluated: its type answers.
int32_t evaluateClientXPath(const std::string& text, const pugi::xml_node& context, XPathWanted wanted,
                            ClientXPathLimit& limit, XPathEvaluated& evaluated);

// The compiled text evaluated in this process, whatever it costs.
void evaluateXPathHere(const pugi::xpath_query& query, const pugi::xml_node& context, XPathEvaluated& evaluated,
                       XPathSetOrder order = XPathSetOrder::searched);
