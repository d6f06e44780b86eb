#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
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

thread_local ClientXPathLimit* openRequest = nullptr;
std::atomic<ClientRequestSpentSource> spentSource {nullptr};

std::string_view shown(std::string_view text)
{
    return text.substr(0, kShownBytes);
}

std::chrono::nanoseconds threadCpu()
{
    return uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID);
}

int32_t refusedUnevaluated(std::string_view text)
{
    QORIN_LOG_WARNING("The XPath text '{}' was not evaluated: the request spent its {} ms before it", shown(text),
                      kClientXPathCpu.count());
    return ERR_PARAM_INVALID;
}

int32_t answerOfChild(const XPathChildEvaluation& evaluation, std::string_view text)
{
    using End = XPathChildEvaluation::End;
    switch (evaluation.end) {
    case End::answered:
        return ERR_NONE;
    case End::notCompiled:
        return ERROR_XML_XPATH_COMPILATION_ERROR;
    case End::pastCpu:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped at the {} ms of processor time one request may spend",
                          shown(text), kClientXPathCpu.count());
        return ERR_PARAM_INVALID;
    case End::pastMemory:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped where it would hold more than {} bytes, or answer more "
                          "than {}",
                          shown(text), kMaxXPathChildBytes, kMaxXPathAnswerBytes);
        return ERR_PARAM_INVALID;
    case End::stalled:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped: its evaluation no longer ran", shown(text));
        return ERR_PARAM_INVALID;
    case End::notStarted:
        QORIN_LOG_ERROR("No process could be started to evaluate the XPath text '{}': {}", shown(text),
                        std::strerror(evaluation.error));
        return ERR_INTERNAL_ERROR;
    case End::failed:
        break;
    }
    QORIN_LOG_ERROR("The process that evaluated the XPath text '{}' ended without its answer", shown(text));
    return ERR_INTERNAL_ERROR;
}

// A text of a linear form, compiled and evaluated here.
int32_t evaluatedHere(const std::string& text, const XPathLinearForm& form, const pugi::xml_node& context,
                      XPathWanted wanted, XPathEvaluated& evaluated)
{
    std::optional<pugi::xpath_query> query;
    try {
        query.emplace(text.c_str());
    } catch (const pugi::xpath_exception&) {
        return ERROR_XML_XPATH_COMPILATION_ERROR;
    }
    if (wanted == XPathWanted::nodeSet && query->return_type() != pugi::xpath_type_node_set) {
        evaluated = {};
        evaluated.type = query->return_type();
        return ERR_NONE;
    }
    evaluateXPathHere(*query, context, evaluated, form.setOrder);
    return ERR_NONE;
}

int32_t evaluatedInChild(const std::string& text, const pugi::xml_node& context, XPathWanted wanted,
                         std::chrono::nanoseconds left, std::chrono::nanoseconds& spent, XPathEvaluated& evaluated)
{
    if (left <= std::chrono::nanoseconds(0))
        return refusedUnevaluated(text);
    const XPathChildEvaluation evaluation = evaluateXPathInChild(text, wanted, context, left, evaluated);
    spent = evaluation.cpu;
    QORIN_LOG_DEBUG("The XPath text '{}' was evaluated in a child process in {} us of processor time, with {} us of "
                    "the request's {} ms left",
                    shown(text), evaluation.cpu.count() / 1000, left.count() / 1000, kClientXPathCpu.count());
    return answerOfChild(evaluation, text);
}

} // namespace client_xpath

ClientRequestSpentSource setClientRequestSpentSource(ClientRequestSpentSource source)
{
    return client_xpath::spentSource.exchange(source);
}

ClientXPathRequest::ClientXPathRequest()
    : limit_(client_xpath::openRequest != nullptr ? client_xpath::openRequest : &own_)
{
    if (limit_ != &own_)
        return;
    client_xpath::openRequest = limit_;
    if (const ClientRequestSpentSource source = client_xpath::spentSource.load(std::memory_order_relaxed))
        own_.spend(std::chrono::nanoseconds(std::max<int64_t>(source(), 0)));
}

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

int32_t evaluateClientXPath(const std::string& text, const pugi::xml_node& context, XPathWanted wanted,
                            ClientXPathLimit& limit, XPathEvaluated& evaluated)
{
    using namespace client_xpath;
    if (limit.left() <= std::chrono::nanoseconds(0))
        return refusedUnevaluated(text);
    const std::chrono::nanoseconds started = threadCpu();
    std::chrono::nanoseconds inChild {0};
    const std::optional<XPathLinearForm> form = linearXPathForm(text);
    const int32_t result = form && linearOnDocument(*form, context)
                               ? evaluatedHere(text, *form, context, wanted, evaluated)
                               : evaluatedInChild(text, context, wanted, limit.left() - (threadCpu() - started),
                                                  inChild, evaluated);
    limit.spend(threadCpu() - started + inChild);
    return result;
}
