#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <strings.h>

#include <cctype>
#include <cstring>

std::mutex& propertyHandlerMapMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool PropertyHandlerMap::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

void PropertyHandlerMap::buildOnce(const PropertyHandlerDesc* rows)
{
    if (isBuilt())
        return;
    const std::lock_guard lock(propertyHandlerMapMutex());
    if (built_.load(std::memory_order_relaxed))
        return;
    for (const PropertyHandlerDesc* row = rows; row->name != nullptr; ++row)
        entries_.emplace(row->name, Entry {row->indexed, row->handler});
    built_.store(true, std::memory_order_release);
}

const PropertyHandlerMap::Entry* PropertyHandlerMap::find(const std::string& name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second;
}

int ProcessNode(pugi::xml_node pNode, const PropertyHandlerMap* map, Prop::Board* pBd, int nChannelNo,
                int* pPassThrough)
{
    QORIN_TRACE_SCOPE(4, " pugi::xml_node pNode = {}, void* pBd = 0x{}, int nChannelNo = {},",
                      pNode ? pNode.name() : "*NA*", static_cast<const void*>(pBd), nChannelNo);
    const int passThrough = pPassThrough != nullptr ? *pPassThrough : 0;
    for (pugi::xml_node child = pNode.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        const PropertyHandlerMap::Entry* entry = map->find(name);
        bool hasIndex = false;
        int index = 0;
        if (entry == nullptr) {
            size_t wordEnd = name.size();
            while (wordEnd > 0 && std::isdigit(static_cast<unsigned char>(name[wordEnd - 1])) != 0)
                --wordEnd;
            if (wordEnd == name.size())
                continue;
            entry = map->find(name.substr(0, wordEnd));
            if (entry == nullptr || !entry->indexed || !uni::parseInt32(name.substr(wordEnd), index, 0))
                continue;
            hasIndex = true;
        }
        int result = ERR_INTERNAL_ERROR;
        if (const auto* indexed = std::get_if<IndexedPropertyHandler>(&entry->handler); indexed && hasIndex)
            result = (*indexed)(child, pBd, index, passThrough);
        else if (const auto* plain = std::get_if<PlainPropertyHandler>(&entry->handler); plain && !hasIndex)
            result = (*plain)(child, pBd, passThrough);
        if (result < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
        else if (result > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    }
    return 0;
}
