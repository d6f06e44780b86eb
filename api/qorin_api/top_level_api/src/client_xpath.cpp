#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"
#include "uni/cpu_time.h"

#include <cstring>

namespace client_xpath {

// What a log line shows of a text: a client's may be hundreds of kilobytes.
constexpr size_t kShownBytes = 120;

std::string_view shown(std::string_view expression)
{
    return expression.substr(0, kShownBytes);
}

int32_t refusedUnevaluated(std::string_view expression)
{
    QORIN_LOG_WARNING("The XPath text '{}' was not evaluated: the request spent its {} ms before it",
                      shown(expression), kClientXPathCpu.count());
    return ERR_PARAM_INVALID;
}

int32_t answerOfChild(const XPathChildEvaluation& evaluation, std::string_view expression)
{
    using End = XPathChildEvaluation::End;
    switch (evaluation.end) {
    case End::answered:
        return ERR_NONE;
    case End::pastCpu:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped at the {} ms of processor time one request may spend",
                          shown(expression), kClientXPathCpu.count());
        return ERR_PARAM_INVALID;
    case End::pastMemory:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped where it would hold more than {} bytes",
                          shown(expression), kMaxXPathEvaluationBytes);
        return ERR_PARAM_INVALID;
    case End::stalled:
        QORIN_LOG_WARNING("The XPath text '{}' was stopped: its evaluation no longer ran", shown(expression));
        return ERR_PARAM_INVALID;
    case End::notStarted:
        QORIN_LOG_ERROR("No process could be started to evaluate the XPath text '{}': {}", shown(expression),
                        std::strerror(evaluation.error));
        return ERR_INTERNAL_ERROR;
    case End::failed:
        break;
    }
    QORIN_LOG_ERROR("The process that evaluated the XPath text '{}' ended without its answer", shown(expression));
    return ERR_INTERNAL_ERROR;
}

} // namespace client_xpath

ClientXPathLimit::ClientXPathLimit() : started_(uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID)) {}

std::chrono::nanoseconds ClientXPathLimit::left() const
{
    return kClientXPathCpu - (uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID) - started_) - children_;
}

bool isCheapClientXPath(std::string_view expression, const pugi::xml_node& context)
{
    const XPathCost cost =
        xpathEvaluationCost(expression, xpathDocumentSize(context, xpathTestedNames(expression)));
    return cost.work <= kInProcessXPathWork && cost.bytes <= kInProcessXPathBytes;
}

void evaluateXPathHere(const pugi::xpath_query& query, const pugi::xml_node& context, XPathEvaluated& evaluated)
{
    evaluated = {};
    evaluated.type = query.return_type();
    switch (evaluated.type) {
    case pugi::xpath_type_node_set: {
        const pugi::xpath_node_set nodes = query.evaluate_node_set(context);
        evaluated.count = nodes.size();
        evaluated.first = firstInDocumentOrder(nodes);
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

int32_t ClientXPath::compile(const std::string& expression)
{
    expression_ = expression;
    try {
        query_.emplace(expression.c_str());
    } catch (const pugi::xpath_exception&) {
        query_.reset();
        return ERROR_XML_XPATH_COMPILATION_ERROR;
    }
    return ERR_NONE;
}

int32_t ClientXPath::evaluate(const pugi::xml_node& context, ClientXPathLimit& limit, XPathEvaluated& evaluated) const
{
    using namespace client_xpath;
    if (limit.left() <= std::chrono::nanoseconds(0))
        return refusedUnevaluated(expression_);
    if (isCheapClientXPath(expression_, context)) {
        evaluateXPathHere(*query_, context, evaluated);
        return ERR_NONE;
    }
    const std::chrono::nanoseconds left = limit.left();
    if (left <= std::chrono::nanoseconds(0))
        return refusedUnevaluated(expression_);
    const XPathChildEvaluation evaluation = evaluateXPathInChild(*query_, context, left, evaluated);
    limit.spendInChild(evaluation.cpu);
    return answerOfChild(evaluation, expression_);
}
