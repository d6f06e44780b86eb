#include "qorin_api/top_level_api/services/enclosure_props/enclosure_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_store.h"

namespace enclosure_prop_tables {

constexpr int32_t kEnclosureTargetType = 15;
constexpr int32_t kEnclosureOptionsTargetType = 16;

// Every enclosure below the count through the index list (the default enclosure and the
// all-boards code refused there).
template <class Handler>
constexpr PropHandlerSlot listed(Handler handler)
{
    return {1, kListExpanded, &GetEnclosureIndexList, kListRefused, nullptr, handler};
}

// The number as given; the parameter core refuses the all-boards code.
template <class Handler>
constexpr PropHandlerSlot direct(Handler handler)
{
    return {1, kListRefused, nullptr, kListRefused, nullptr, handler};
}

template <class Handler>
constexpr PropHandlerSlot byName(Handler handler)
{
    return {4, kListRefused, nullptr, kListRefused, nullptr, handler};
}

constexpr PropSetter1 kNoSet = &EnclosurePropNotSupported;
constexpr PropGetter1 kNoGet = &EnclosurePropNotSupportedGet;

} // namespace enclosure_prop_tables

using namespace enclosure_prop_tables;

constexpr std::array<PropHandlerEntry, 14> EnclosurePropTable {{
    {listed(PropSetter1(&SetEnclosurePropertiesXML_Str)), listed(PropGetter1(&GetEnclosurePropertiesXML_Str)),
     "enclosureproperties", false, false},
    {direct(PropSetter1(&SetEnclosurePropertiesXMLFile_Str)), direct(PropGetter1(&GetEnclosurePropertiesXMLFile_Str)),
     "enclosurepropertiesfile", false, false},
    {listed(kNoSet), listed(PropGetter1(&GetEnclosurePropertySync_Str)), "SYNC", false, false},
    {listed(kNoSet), listed(PropGetter1(&GetEnclosureXMLKey_Str)), boardprop::key, false, false},
    {listed(PropSetter1(&SetEnclosureName_Str)), listed(PropGetter1(&GetEnclosureName_Str)), "EncName", false, false},
    {listed(PropSetter1(&SetEnclosureDisplayName_Str)), listed(PropGetter1(&GetEnclosureDisplayName_Str)),
     "DisplayName", false, false},
    {listed(PropSetter1(&SetEnclosureOption_Str)), listed(PropGetter1(&GetEnclosureOption_Str)), "EncOption", false,
     false},
    {listed(PropSetter1(&SetEnclosureRegenXML_Str)), listed(kNoGet), "RegenXML", false, false},
    {direct(PropSetter1(&SetEnclosureStoreData_Str)), direct(kNoGet), "StoreData", false, false},
    {direct(kNoSet), direct(PropGetter1(&GetEnclosureMaxUserData_Str)), "MaxUserData", false, false},
    {direct(PropSetter1(&SetEnclosureType_Str)), direct(PropGetter1(&GetEnclosureType_Str)), "EncType", false, false},
    {direct(PropSetter1(&SetEnclosureVersion_Str)), direct(PropGetter1(&GetEnclosureVersion_Str)), "EncVersion", false,
     false},
    {direct(PropSetter1(&SetEnclosureClear_Str)), direct(PropGetter1(&GetEnclosureClear_Str)), "Clear", false, false},
    {},
}};

constexpr std::array<PropHandlerEntry, 2> EnclosureOptionsPropTable {{
    {byName(PropSetter4(&SetEnclosureOptionsItem_Str)), byName(PropGetter4(&GetEnclosureOptionsItem_Str)), "", true,
     false},
    {},
}};

void registerEnclosurePropTables()
{
    setPropHandlerTable(kEnclosureTargetType, EnclosurePropTable);
    setPropHandlerTable(kEnclosureOptionsTargetType, EnclosureOptionsPropTable);
}
