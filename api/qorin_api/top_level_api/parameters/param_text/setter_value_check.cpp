#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xml_print_repair.h"
#include "xml_wrapper/xml_text.h"

#include <pugixml.hpp>

#include <optional>

int32_t checkSetterValue(const std::string& value)
{
    if (value.size() > kMaxSetterValueBytes) {
        QORIN_LOG_ERROR("A value of {} bytes is longer than the {} a setter takes", value.size(), kMaxSetterValueBytes);
        return ERR_PARAM_INVALID;
    }
    if (const std::string fault = xpugi::textFault(value); !fault.empty()) {
        // Long values (whole documents) shown by their beginning.
        QORIN_LOG_ERROR("The value '{}' is not taken: it {}", uni::loggedText(value, 64), fault);
        return ERR_PARAM_INVALID;
    }
    // A document needs an element, which begins with "<". The setters read a value as UTF-8.
    pugi::xml_document document;
    if (value.find('<') == std::string::npos ||
        !document.load_buffer(value.data(), value.size(), pugi::parse_default, pugi::encoding_utf8))
        return ERR_NONE;
    if (const std::string fault = xpugi::refusedReference(value, pugi::encoding_utf8); !fault.empty()) {
        QORIN_LOG_ERROR("The XML value is not taken: it {}", fault);
        return ERR_PARAM_INVALID;
    }
    if (const std::optional<xpugi::PrintRepair> fault = xpugi::firstUnreadableItem(document)) {
        QORIN_LOG_ERROR("The XML value is not taken: {}: {}", fault->path, fault->fault);
        return ERR_PARAM_INVALID;
    }
    return ERR_NONE;
}
