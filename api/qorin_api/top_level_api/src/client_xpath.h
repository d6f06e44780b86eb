#pragma once

// XPath texts that clients send (the targets and items of the XML parameter calls, the TEDS
// chain selectors) are answered as pugixml answers them wherever its evaluation stays within
// what one request may spend, and stopped where it does not. pugixml cannot be stopped from
// inside, so this process evaluates a text under the API mutex only where its form bounds the
// work by a few passes over the document (xpath_linear_form.h) and the request's texts have
// passes left for it; the rest of the request's texts it reads no further than their lengths,
// and one child process that holds the documents as they stand compiles and evaluates them all
// (xpath_child_evaluation.h), ended at the request's limit.

#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"
#include "qorin_api/top_level_api/src/xpath_linear_form.h"
#include "qorin_api/top_level_api/src/xpath_texts.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// What one request's XPath texts may spend: this thread's processor time while it handles
// them, the child processes' that evaluate them, and what the program spent on the request
// before it called the library.
inline constexpr std::chrono::milliseconds kClientXPathCpu {250};
// What one request's texts may visit in this process, in passes over a document's nodes and
// attributes (xpath_linear_form.h): some 80 ms at the 20 ns a visit of pugixml's dearest passes,
// twelve passes over the largest document a client can make.
inline constexpr size_t kClientXPathVisits = 4'000'000;

class ClientXPathLimit {
public:
    std::chrono::nanoseconds left() const { return kClientXPathCpu - spent_; }
    void spend(std::chrono::nanoseconds spent) { spent_ += spent; }
    size_t visitsLeft() const { return visitsLeft_; }
    void visit(size_t visits) { visitsLeft_ -= std::min(visits, visitsLeft_); }

private:
    std::chrono::nanoseconds spent_ {0};
    size_t visitsLeft_ = kClientXPathVisits;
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

// The texts evaluated in order within what is left of the request's limit: here those of a
// linear form the request's visits suffice for, from the first other one on all of them in one
// child. Each answer's end tells what became of it, and clientXPathResult its result.
void evaluateClientXPathTexts(std::span<const XPathText> texts, ClientXPathLimit& limit,
                              std::span<XPathAnswer> answers);

// 0 with the answer; ERROR_XML_XPATH_COMPILATION_ERROR for a text that does not compile;
// ERR_PARAM_INVALID, nothing answered, where its evaluation would pass what is left of the
// request's limit; ERR_INTERNAL_ERROR where no process could evaluate it. Where only a node set
// is wanted, a text of another type is not evaluated: its type answers. A text that was not
// evaluated for want of its context answers 0 and no value.
int32_t clientXPathResult(const XPathAnswer& answer);

// One text from `context`, as evaluateClientXPathTexts evaluates it: its result.
int32_t evaluateClientXPath(const std::string& text, const pugi::xml_node& context, XPathWanted wanted,
                            ClientXPathLimit& limit, XPathEvaluated& evaluated);

// The compiled text evaluated in this process, whatever it costs.
void evaluateXPathHere(const pugi::xpath_query& query, const pugi::xml_node& context, XPathEvaluated& evaluated,
                       XPathSetOrder order = XPathSetOrder::searched);
