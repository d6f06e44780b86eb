#include "qorin_api/units/unit_registry.h"

#include "qorin_api/units/unit_table.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kAnyCategory = 0xFFFF0000u;

bool nameLess(const UnitRegistry::Row& a, const UnitRegistry::Row& b)
{
    return ::strcasecmp(a.name, b.name) < 0;
}

bool codeLess(const UnitRegistry::Row& a, const UnitRegistry::Row& b)
{
    return a.code < b.code;
}

} // namespace

bool isSpecialValue(float value)
{
    // Truncation is only defined inside the 64-bit range; every special value lies there.
    if (!(std::fabs(value) < 9.2233720368547758e18f))
        return false;
    const auto low = static_cast<uint32_t>(static_cast<int64_t>(value));
    return low == SYMBOL_OFF || low == SYMBOL_PARAM_NOT_KNOWN || low == SYMBOL_AUTO || low == SYMBOL_PARAM_NOT_USED;
}

bool UnitRegistry::insert(uint32_t code, const char* name)
{
    if (name == nullptr)
        return false;
    const Row row {code, name};
    const auto codeAt = std::lower_bound(byCode_.begin(), byCode_.end(), row, codeLess);
    if (codeAt != byCode_.end() && codeAt->code == code)
        return false;
    byCode_.insert(codeAt, row);
    byName_.insert(std::upper_bound(byName_.begin(), byName_.end(), row, nameLess), row);
    return true;
}

template <class Accept>
int32_t UnitRegistry::findByName(const char* name, int32_t dwContext, Accept accept) const
{
    if (name == nullptr)
        return static_cast<int32_t>(SYMBOL_PARAM_NOT_KNOWN);
    const auto [first, last] = std::equal_range(byName_.begin(), byName_.end(), Row {0, name}, nameLess);
    const uint32_t context = static_cast<uint32_t>(dwContext);
    for (auto row = first; row != last; ++row) {
        const uint32_t rowCategory = row->code >> 16;
        const bool inCategory =
            context == kAnyCategory || rowCategory == (context >> 16) || rowCategory == SYMBOL_CATEGORY_NEUTRAL;
        if (inCategory && accept(*row))
            return static_cast<int32_t>(row->code);
    }
    return static_cast<int32_t>(SYMBOL_PARAM_NOT_KNOWN);
}

int32_t UnitRegistry::codeFromName(const char* name, int32_t dwContext) const
{
    return findByName(name, dwContext, [](const Row&) { return true; });
}

int32_t UnitRegistry::codeFromNamePointer(const char* name, int32_t dwContext) const
{
    return findByName(name, dwContext, [name](const Row& row) { return row.name == name; });
}

const char* UnitRegistry::nameFromCode(int32_t code, int32_t dwContext) const
{
    const uint32_t context = static_cast<uint32_t>(dwContext);
    const uint32_t key =
        context == 0 || context == kAnyCategory ? static_cast<uint32_t>(code) : (context | static_cast<uint32_t>(code));
    const auto row = std::lower_bound(byCode_.begin(), byCode_.end(), Row {key, nullptr}, codeLess);
    return row != byCode_.end() && row->code == key ? row->name : "";
}
