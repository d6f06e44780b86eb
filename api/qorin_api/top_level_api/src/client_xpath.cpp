#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

bool isAffordableClientXPath(std::string_view expression, const pugi::xml_node& context)
{
    return xpathEvaluationCost(expression, xpathDocumentSize(context)) <= kMaxClientXPathVisits;
}
