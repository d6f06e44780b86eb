#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xpath_sort_probe.h"

#include <unordered_set>
#include <vector>

XPathCost clientXPathCost(std::string_view expression, const pugi::xml_node& context, size_t budget)
{
    const XPathDocumentSize document = xpathDocumentSize(context, xpathTestedNames(expression));
    std::vector<XPathSortSite> sorts;
    XPathCost cost = xpathEvaluationCost(expression, document, sorts);
    cost.work = probedXPathWork(expression, context, cost, sorts, budget);
    return cost;
}

bool isAffordableClientXPath(std::string_view expression, const pugi::xml_node& context)
{
    const XPathCost cost = clientXPathCost(expression, context, kMaxClientXPathWork);
    return cost.work <= kMaxClientXPathWork && cost.bytes <= kMaxXPathEvaluationBytes;
}

int32_t compileClientXPath(const std::string& expression, const pugi::xml_node& context,
                           std::optional<pugi::xpath_query>& query)
{
    try {
        query.emplace(expression.c_str());
    } catch (const pugi::xpath_exception&) {
        query.reset();
        return ERROR_XML_XPATH_COMPILATION_ERROR;
    }
    if (isAffordableClientXPath(expression, context))
        return ERR_NONE;
    query.reset();
    return ERR_PARAM_INVALID;
}

pugi::xpath_node firstInDocumentOrder(const pugi::xpath_node_set& nodes)
{
    if (nodes.empty())
        return {};
    if (nodes.type() == pugi::xpath_node_set::type_sorted)
        return nodes[0];
    if (nodes.type() == pugi::xpath_node_set::type_sorted_reverse)
        return nodes[nodes.size() - 1];
    std::unordered_set<const void*> members;
    for (const pugi::xpath_node& entry : nodes)
        members.insert(entry.attribute() ? static_cast<const void*>(entry.attribute().internal_object())
                                         : static_cast<const void*>(entry.node().internal_object()));
    const pugi::xml_node root = (nodes[0].attribute() ? nodes[0].parent() : nodes[0].node()).root();
    // A node comes before its attributes, and they before its children.
    for (pugi::xml_node current = root; current;) {
        if (members.count(current.internal_object()) != 0)
            return current;
        for (const pugi::xml_attribute& attribute : current.attributes())
            if (members.count(attribute.internal_object()) != 0)
                return {attribute, current};
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != root && !current.next_sibling())
            current = current.parent();
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return nodes[0];
}
