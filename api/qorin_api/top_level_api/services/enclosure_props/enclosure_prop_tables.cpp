/*
 * Builds the enclosure properties' handler tables at compile time and hands them to the registry
 * under their target types. A row in kRows either names a record field, with the ways to store and
 * show it, and leaves the work to EnclosurePropFamily, or carries handlers of its own. Its two
 * directions also say whether an enclosure list is expanded before the handler runs or one number
 * is passed through. prop::handlerEntries turns the rows into table entries. The options table is
 * written by hand, because its names are looked up at run time and not fixed in rows.
 */
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_prop_tables.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
#include "qorin_api/low_level_api/enclosure_mgr/enc_sync_names.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_answers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_frame.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_property_names.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_store.h"

namespace enclosure_prop_tables {

using E = QorinEnclosure;
using Store = EnclosurePropFamily::Store;
using Show = EnclosurePropFamily::Show;
using prop::Lists;

constexpr int32_t kEnclosureTargetType = 15;
constexpr int32_t kEnclosureOptionsTargetType = 16;

// Listed: every enclosure below the count through the index list (the default enclosure and
// the all-boards code refused there). Direct: the number as given; the parameter core refuses
// the all-boards code.
constexpr prop::Direction kListed {};
// The layout numbers use this form, so their getter also answers for the default enclosure (64 in
// the tests), which GetEnclosureIndexList refuses.
constexpr prop::Direction kDirect {.lists = Lists::Single};

// Leaves `lists` at its default, the expanding form: the enclosure number goes through
// GetEnclosureIndexList before the handler sees it.
template <class Handler>
constexpr prop::Direction listed(Handler handler)
{
    return {.handler = handler};
}
template <class Handler>
constexpr prop::Direction direct(Handler handler)
{
    return {.handler = handler, .lists = Lists::Single};
}
// Has a trace name but no handler: the family's own get does the work and opens the entry line
// under this name.
constexpr prop::Direction listedTraced(const char* trace)
{
    return {.trace = trace};
}

// The direction a row does not offer.
constexpr PropSetter1 kNoSet = &prop::answerSet<ERR_COMMAND_INVALID>;
constexpr PropGetter1 kNoGet = &prop::answerGet<ERR_COMMAND_INVALID>;

// An identity code of the enclosure, in hexadecimal.
constexpr EnclosurePropRow identityCode(const char* name, EnclosureField<uint32_t> field, const char* getTrace)
{
    // The text "1a2b" is stored as 0x1A2B and shows as "00001A2B". Both directions take enclosure
    // lists.
    return {.name = name,
            .member = field,
            .store = Store::Hex,
            .show = Show::Hex,
            .set = kListed,
            .get = listedTraced(getTrace)};
}

// A number of the enclosure's layout, in decimal; -1 reads for an absent one.
constexpr EnclosurePropRow layoutNumber(const char* name, EnclosureField<int32_t> field)
{
    // The store takes unsigned text but the field is signed, so "4294967295" becomes -1, the
    // absent value. No trace name is given, so these reads open no entry line.
    return {.name = name,
            .member = field,
            .store = Store::Decimal,
            .show = Show::Decimal,
            .set = kDirect,
            .get = kDirect};
}

// An enclosure's display name is bounded as the identity "StoreData" writes to a controller
// board's EEPROM carries it.
constexpr auto kLongestDisplayName = static_cast<int32_t>(kEncIdentLongestName);

// The tests address rows by position (4 is "EncName", 8 is "StoreData"), so a row put in front of
// them shifts those checks. A row without `member` needs a handler in both directions, if only
// kNoSet or kNoGet. "SYNC" has a getter alone in its member, and its set direction is therefore
// kNoSet.
constexpr std::array<EnclosurePropRow, 13> kRows {{
    {.name = "enclosureproperties",
     .set = listed(PropSetter1(&SetEnclosurePropertiesXML_Str)),
     .get = listed(PropGetter1(&GetEnclosurePropertiesXML_Str))},
    {.name = "enclosurepropertiesfile",
     .set = direct(PropSetter1(&SetEnclosurePropertiesXMLFile_Str)),
     .get = direct(PropGetter1(&GetEnclosurePropertiesXMLFile_Str))},
    {.name = "SYNC",
     .member = EnclosureField<uint32_t> {&E::getSync},
     .words = kEncSyncKind,
     .show = Show::Word,
     .set = listed(kNoSet),
     .get = listedTraced("GetEnclosurePropertySync_Str")},
    {.name = boardprop::key, .set = listed(kNoSet), .get = listed(PropGetter1(&GetEnclosureXMLKey_Str))},
    identityCode("EncName", {&E::getEncIdent, &E::setEncIdent}, "GetEnclosureName_Str"),
    {.name = "DisplayName",
     .member = EnclosureField<std::string> {&E::getName, &E::setName},
     .store = Store::Text,
     .show = Show::Text,
     .selector = kLongestDisplayName,
     .set = kListed,
     .get = listedTraced("GetEnclosureDisplayName_Str")},
    identityCode("EncOption", {&E::getEncOptId, &E::setEncOptId}, "GetEnclosureOption_Str"),
    {.name = "RegenXML", .set = listed(PropSetter1(&SetEnclosureRegenXML_Str)), .get = listed(kNoGet)},
    {.name = "StoreData", .set = direct(PropSetter1(&SetEnclosureStoreData_Str)), .get = direct(kNoGet)},
    {.name = "MaxUserData", .set = direct(kNoSet), .get = direct(PropGetter1(&GetEnclosureMaxUserData_Str))},
    layoutNumber("EncType", {&E::getEncType, &E::setEncType}),
    layoutNumber("EncVersion", {&E::getEncVersion, &E::setEncVersion}),
    // Reading the store back is not offered, for a valid enclosure.
    {.name = encprop::clear,
     .codes = {.notValid = ERR_NOT_SUPPORTED_FUNCTION},
     .show = Show::Refused,
     .set = direct(PropSetter1(&SetEnclosureClear_Str)),
     .get = kDirect},
}};

// Fills the one slot place whose handler receives the target parts and the property name. Lists
// are refused for the enclosure and for the item, hence the two null expanders: one call reaches
// one enclosure.
template <class Handler>
constexpr PropHandlerSlot byName(Handler handler)
{
    return {kFormParts, kListRefused, nullptr, kListRefused, nullptr, handler};
}

} // namespace enclosure_prop_tables

using namespace enclosure_prop_tables;

// One entry more than kRows, for the closing null-name row. A new row changes the sizes here, in
// the header and in the test. constinit makes the compiler reject a table that would need run-time
// initialisation, so it is complete before any dynamic initialiser runs.
constinit const std::array<PropHandlerEntry, 14> EnclosurePropTable =
    prop::handlerEntries<EnclosurePropFamily, enclosure_prop_tables::kRows>();

// The prefix flag lets this single row take option names however they are spelled, known or not;
// the handlers then resolve the name through the enclosure manager. The empty second entry is the
// null-name row that ends the table.
constexpr std::array<PropHandlerEntry, 2> EnclosureOptionsPropTable {{
    {byName(PropSetter4(&SetEnclosureOptionsItem_Str)), byName(PropGetter4(&GetEnclosureOptionsItem_Str)), "", true,
     false},
    {},
}};

// The tests do not call this: they install the same two tables under 15 and 16 for the life of a
// fixture.
void registerEnclosurePropTables()
{
    setPropHandlerTable(kEnclosureTargetType, EnclosurePropTable);
    setPropHandlerTable(kEnclosureOptionsTargetType, EnclosureOptionsPropTable);
}
