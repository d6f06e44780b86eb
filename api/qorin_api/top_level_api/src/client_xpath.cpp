/*
 * Answers a request's XPath texts in order, each either on this thread or, from the first text
 * that cannot be held to a few passes, together with all later ones in a child process. Two
 * budgets in the request's ClientXPathLimit steer this: visits decide whether a text may be
 * evaluated here, and processor time decides whether it is evaluated at all. A thread-local
 * pointer lets nested requests find the outermost one's limit. What became of a text is kept in
 * its answer's end, which is logged and later turned into a result code.
 */
#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xpath_document_nodes.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"
#include "uni/cpu_time.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string_view>

namespace client_xpath {

// What a log line shows of a text: a client's may be megabytes.
constexpr size_t kShownBytes = 120;

// Points into the outermost open ClientXPathRequest of this thread and owns nothing; null while
// none is open.
thread_local ClientXPathLimit* openRequest = nullptr;
std::atomic<ClientRequestSpentSource> spentSource {nullptr};

// The result is a view into `text`, which must outlive it. The cut counts bytes, so it can fall
// inside a multi-byte character.
std::string_view shown(std::string_view text)
{
    return text.substr(0, kShownBytes);
}

std::chrono::nanoseconds threadCpu()
{
    return uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID);
}

// The text's form evaluated here, where the request's visits hold its passes over the document
// and the document's count: false, nothing answered, where they do not, or where the form's work
// is not linear on the document, for the child to evaluate it.
bool evaluatedHere(const XPathText& asked, const pugi::xml_node& context, ClientXPathLimit& limit,
                   XPathAnswer& answer)
{
    const std::optional<XPathLinearForm> form = linearXPathForm(*asked.text);
    if (!form)
        return false;
    size_t walked = 0;
    // The bound is divided by kOwnWalkPasses because each node walked is charged that many visits
    // below.
    const std::optional<size_t> nodes =
        clientDocumentNodes(context, asked.document, limit.visitsLeft() / kOwnWalkPasses, walked);
    // Charged even when the text is then declined, so counting the document for one text after
    // another uses up the visits.
    limit.visit(walked * kOwnWalkPasses);
    // For example, 3 passes over 500,000 nodes need 1,500,000 visits: 2,000,000 left cover them,
    // 1,000,000 do not and the text goes to the child.
    if (!nodes || form->passes * *nodes > limit.visitsLeft())
        return false;
    // Taken before the document is checked, so a text declined by that check keeps the charge.
    limit.visit(form->passes * *nodes);
    if (!linearOnDocument(*form, context))
        return false;
    // The optional lets the query outlive the try block, which then covers the compilation alone.
    std::optional<pugi::xpath_query> query;
    try {
        query.emplace(textEvaluatedHere(*form, *asked.text).c_str());
    } catch (const pugi::xpath_exception&) {
        answer.end = XPathEnd::notCompiled;
        // A text that does not compile is settled: true keeps the caller from starting a child for
        // it.
        return true;
    }
    answer.end = XPathEnd::answered;
    if (asked.wanted == XPathWanted::nodeSet && query->return_type() != pugi::xpath_type_node_set) {
        answer.value = {};
        answer.value.type = query->return_type();
        return true;
    }
    evaluateXPathHere(*query, context, answer.value, form->setOrder);
    return true;
}

// A text's end, logged where it was not answered: the child's, or the request's limit spent.
void logEnd(const XPathAnswer& answer, std::string_view text, int error)
{
    // `error` is read for notStarted alone. An answer, a text that does not compile and a missing
    // context are no log matter.
    switch (answer.end) {
    case XPathEnd::pastCpu:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped at the {} ms of processor time one request may spend",
                          shown(text), kClientXPathCpu.count());
        break;
    case XPathEnd::pastMemory:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped where it would hold more than {} bytes, or answer more "
                          "than {}",
                          shown(text), kMaxXPathChildBytes, kMaxXPathAnswerBytes);
        break;
    case XPathEnd::stalled:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped: its evaluation no longer ran", shown(text));
        break;
    case XPathEnd::noRoom:
        QORIN_LOG_ERROR("No room could be made for the evaluation of the XPath text '{}': {}", shown(text),
                        std::strerror(ENOMEM));
        break;
    case XPathEnd::notStarted:
        QORIN_LOG_ERROR("No process could be started to evaluate the XPath text '{}': {}", shown(text),
                        std::strerror(error));
        break;
    case XPathEnd::failed:
        QORIN_LOG_ERROR("The process that evaluated the XPath text '{}' ended without its answer", shown(text));
        break;
    case XPathEnd::notEvaluated:
        QORIN_LOG_WARNING("The XPath text '{}' was not evaluated: the request spent its {} ms before it", shown(text),
                          kClientXPathCpu.count());
        break;
    case XPathEnd::answered:
    case XPathEnd::notCompiled:
    case XPathEnd::noContext:
        break;
    }
}

// Fills the answers from `first` to the end and leaves those before it alone. The child's
// processor time goes out through `spent`; charging it to the limit is left to the caller.
void evaluateInChild(std::span<const XPathText> texts, size_t first, std::span<XPathAnswer> answers,
                     std::chrono::nanoseconds left, std::chrono::nanoseconds& spent)
{
    const XPathChildEvaluation evaluation = evaluateXPathTextsInChild(texts, first, answers, left);
    spent = evaluation.cpu;
    QORIN_LOG_DEBUG("{} XPath text(s) from '{}' on were evaluated in a child process in {} us of processor time, "
                    "with {} us of the request's {} ms left",
                    texts.size() - first, shown(*texts[first].text), evaluation.cpu.count() / 1000,
                    left.count() / 1000, kClientXPathCpu.count());
    for (size_t index = first; index < texts.size(); ++index)
        logEnd(answers[index], *texts[index].text, evaluation.error);
}

} // namespace client_xpath

ClientRequestSpentSource setClientRequestSpentSource(ClientRequestSpentSource source)
{
    return client_xpath::spentSource.exchange(source);
}

ClientXPathRequest::ClientXPathRequest()
    : limit_(client_xpath::openRequest != nullptr ? client_xpath::openRequest : &own_)
{
    // A nested request stops here, so what the program spent before the call is counted once, by
    // the outermost request.
    if (limit_ != &own_)
        return;
    client_xpath::openRequest = limit_;
    // A source answering 30,000,000 ns leaves 220 of the 250 ms; a negative answer counts as 0 and
    // cannot lengthen the limit.
    if (const ClientRequestSpentSource source = client_xpath::spentSource.load(std::memory_order_relaxed))
        own_.spend(std::chrono::nanoseconds(std::max<int64_t>(source(), 0)));
}

// A nested request leaves the pointer alone, as the outer one still needs it. Since the nested one
// uses the outer's limit, it must end first and on the same thread.
ClientXPathRequest::~ClientXPathRequest()
{
    if (limit_ == &own_)
        client_xpath::openRequest = nullptr;
}

void evaluateXPathHere(const pugi::xpath_query& query, const pugi::xml_node& context, XPathEvaluated& evaluated,
                       XPathSetOrder order)
{
    evaluated = {};
    evaluated.type = query.return_type();
    switch (evaluated.type) {
    case pugi::xpath_type_node_set: {
        const pugi::xpath_node_set nodes = query.evaluate_node_set(context);
        evaluated.count = nodes.size();
        // A node set need not be in document order, so the first node is searched for unless the
        // caller's order says that the set's own first one will do.
        evaluated.first = order == XPathSetOrder::searched ? firstInDocumentOrder(nodes)
                          : nodes.empty()                  ? pugi::xpath_node()
                                                           : nodes[0];
        break;
    }
    case pugi::xpath_type_string:
        evaluated.text = query.evaluate_string(context);
        break;
    case pugi::xpath_type_number:
        evaluated.number = query.evaluate_number(context);
        break;
    case pugi::xpath_type_boolean:
        evaluated.boolean = query.evaluate_boolean(context);
        break;
    default:
        break;
    }
}

void evaluateClientXPathTexts(std::span<const XPathText> texts, ClientXPathLimit& limit,
                              std::span<XPathAnswer> answers)
{
    using namespace client_xpath;
    for (size_t index = 0; index < texts.size(); ++index) {
        XPathAnswer& answer = answers[index];
        const XPathTextStart start = startOf(texts, answers, index);
        if (start.kind == XPathTextStart::Kind::standsIn) {
            answer = answers[static_cast<size_t>(texts[index].standsInFor)];
            continue;
        }
        answer = {};
        if (start.kind == XPathTextStart::Kind::noContext) {
            answer.end = XPathEnd::noContext;
            continue;
        }
        // The loop goes on after this, so each later text still gets an end of its own.
        const auto unevaluated = [&] {
            answer.end = XPathEnd::notEvaluated;
            logEnd(answer, *texts[index].text, 0);
        };
        // What is left can be below zero, since spend() does not stop at the limit.
        if (limit.left() <= std::chrono::nanoseconds(0)) {
            unevaluated();
            continue;
        }
        const std::chrono::nanoseconds started = threadCpu();
        if (evaluatedHere(texts[index], start.context, limit, answer)) {
            limit.spend(threadCpu() - started);
            continue;
        }
        // The attempt made here is not yet in the limit, so it is taken off by hand: with 100 of
        // 250 ms spent and 10 ms used on the attempt, the child gets 140.
        const std::chrono::nanoseconds left = limit.left() - (threadCpu() - started);
        if (left <= std::chrono::nanoseconds(0)) {
            limit.spend(threadCpu() - started);
            unevaluated();
            continue;
        }
        std::chrono::nanoseconds inChild {0};
        evaluateInChild(texts, index, answers, left, inChild);
        // This thread's clock does not run for the child's work, so both times are added.
        limit.spend(threadCpu() - started + inChild);
        // The child has taken all remaining texts, even those of a linear form: if the second of
        // three needs it, the third goes along.
        return;
    }
}

int32_t clientXPathResult(const XPathAnswer& answer)
{
    switch (answer.end) {
    case XPathEnd::answered:
    case XPathEnd::noContext:
        return ERR_NONE;
    case XPathEnd::notCompiled:
        return ERROR_XML_XPATH_COMPILATION_ERROR;
    case XPathEnd::notEvaluated:
    case XPathEnd::pastCpu:
    case XPathEnd::pastMemory:
    case XPathEnd::stalled:
        return ERR_PARAM_INVALID;
    case XPathEnd::noRoom:
    case XPathEnd::notStarted:
    case XPathEnd::failed:
        break;
    }
    return ERR_INTERNAL_ERROR;
}

int32_t evaluateClientXPath(const std::string& text, const pugi::xml_node& context, XPathWanted wanted,
                            ClientXPathLimit& limit, XPathEvaluated& evaluated)
{
    const XPathText asked(text, context, wanted);
    XPathAnswer answer;
    evaluateClientXPathTexts({&asked, 1}, limit, {&answer, 1});
    // Overwritten whatever the end, so a failed text leaves no earlier value behind. Only the
    // value is moved out; the result reads the end.
    evaluated = std::move(answer.value);
    return clientXPathResult(answer);
}
