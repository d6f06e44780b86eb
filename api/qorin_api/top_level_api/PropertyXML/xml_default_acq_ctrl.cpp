/*
 * Reads a board's default acquisition control in four levels: the element itself, its roles, each
 * role's "Default" or mode elements, and the signal properties in those. ProcessNode walks each
 * level with that level's handler map, which is built from its rows on the first call. The role
 * code travels down as the integer parameter. The mode being filled travels as the pointer
 * parameter, so the signal handler writes straight into it without searching the board again.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <string>

namespace default_acq_ctrl_detail {

using uni::log::RecordLevel;

// The three roles share one handler, which tells them apart by the element's name through
// roleCode. A new role needs a row here and a case there.
const PropertyHandlerDesc defaultAcqCtrlRows[] = {
    PropertyHandlerDesc::lambda("Master", &ProcessDefAcqCtrlRole),
    PropertyHandlerDesc::lambda("Slave", &ProcessDefAcqCtrlRole),
    PropertyHandlerDesc::lambda("Timing", &ProcessDefAcqCtrlRole),
    {},
};

const PropertyHandlerDesc roleRows[] = {
    PropertyHandlerDesc::lambda("Default", &ProcessDefAcqCtrlDefault),
    PropertyHandlerDesc::lambda(acqprop::RoleMode, &ProcessDefAcqCtrlMode),
    {},
};

// The signal properties of a role's defaults and modes; plain names, so STAR7 or TRIG8 find
// nothing.
const PropertyHandlerDesc signalPropertyRows[] = {
    {"TRIG0", false, &PropcessDefAcqCtrlModeProperty},   {"TRIG1", false, &PropcessDefAcqCtrlModeProperty},
    {"TRIG2", false, &PropcessDefAcqCtrlModeProperty},   {"TRIG3", false, &PropcessDefAcqCtrlModeProperty},
    {"TRIG4", false, &PropcessDefAcqCtrlModeProperty},   {"TRIG5", false, &PropcessDefAcqCtrlModeProperty},
    {"TRIG6", false, &PropcessDefAcqCtrlModeProperty},   {"TRIG7", false, &PropcessDefAcqCtrlModeProperty},
    {"AUX", false, &PropcessDefAcqCtrlModeProperty},     {"CLK1OUT", false, &PropcessDefAcqCtrlModeProperty},
    {"LBR0", false, &PropcessDefAcqCtrlModeProperty},    {"LBR1", false, &PropcessDefAcqCtrlModeProperty},
    {"LBR2", false, &PropcessDefAcqCtrlModeProperty},    {"LBR3", false, &PropcessDefAcqCtrlModeProperty},
    {"LBR4", false, &PropcessDefAcqCtrlModeProperty},    {"LBR5", false, &PropcessDefAcqCtrlModeProperty},
    {"LBR6", false, &PropcessDefAcqCtrlModeProperty},    {"LBR7", false, &PropcessDefAcqCtrlModeProperty},
    {"STAR0", false, &PropcessDefAcqCtrlModeProperty},   {"STAR1", false, &PropcessDefAcqCtrlModeProperty},
    {"STAR2", false, &PropcessDefAcqCtrlModeProperty},   {"STAR3", false, &PropcessDefAcqCtrlModeProperty},
    {"STAR4", false, &PropcessDefAcqCtrlModeProperty},   {"STAR5", false, &PropcessDefAcqCtrlModeProperty},
    {"STAR6", false, &PropcessDefAcqCtrlModeProperty},   {"StarHub", false, &PropcessDefAcqCtrlModeProperty},
    {"AcqSync", false, &PropcessDefAcqCtrlModeProperty}, {"AcqStart", false, &PropcessDefAcqCtrlModeProperty},
    {"AcqClk", false, &PropcessDefAcqCtrlModeProperty},  {},
};

// Each level has its own map, filled on first use. defaultSet and modeSet are built from the same
// signal rows, so a signal added there is accepted in both places.
PropertyHandlerMap defaultAcqCtrlSet;
PropertyHandlerMap roleSet;
PropertyHandlerMap defaultSet;
PropertyHandlerMap modeSet;

// Compares without regard to case, so "slave" and "Slave" both give BoardRoleSlave. Any other name
// gives 0.
int roleCode(const char* name)
{
    if (::strcasecmp(name, "Master") == 0)
        return Prop::BoardRoleMaster;
    if (::strcasecmp(name, "Slave") == 0)
        return Prop::BoardRoleSlave;
    if (::strcasecmp(name, "Timing") == 0)
        return Prop::BoardRoleTiming;
    return 0;
}

// The mode travels as the handlers' pointer pass-through.
void* modeAsPassThrough(Prop::Mode* mode)
{
    return mode;
}

// Undoes modeAsPassThrough. The pointer has the type of a string only because the handler
// signature asks for it; it addresses a Prop::Mode and must never be read or logged as text.
Prop::Mode* modeFromPassThrough(const char* pointer)
{
    return static_cast<Prop::Mode*>(static_cast<void*>(const_cast<char*>(pointer)));
}

} // namespace default_acq_ctrl_detail

using namespace default_acq_ctrl_detail;

// Returns 0 whatever the children gave, so a refused role, mode or signal does not show in this
// result.
int ProcessDefAcqCtrl(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough)
{
    defaultAcqCtrlSet.buildOnce(defaultAcqCtrlRows);
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::boardRole(nBoardRole));
    // The address is that of this call's own parameter and is good only until the call returns.
    // The default and mode handlers further down ignore the pointer they get.
    ProcessNode(pNode, &defaultAcqCtrlSet, pBd, nBoardRole, static_cast<void*>(&pPassThrough));
    return 0;
}

int ProcessDefAcqCtrlRole(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough)
{
    roleSet.buildOnce(roleRows);
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::boardRole(nBoardRole));
    // From here on the role comes from the element's name, not from the nBoardRole passed in: a
    // "Timing" element hands BoardRoleTiming to everything below it. As one level up, the
    // children's results are dropped.
    ProcessNode(pNode, &roleSet, pBd, roleCode(pNode.name()), static_cast<void*>(&pPassThrough));
    return 0;
}

int ProcessDefAcqCtrlDefault(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char*)
{
    defaultSet.buildOnce(signalPropertyRows);
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::boardRole(nBoardRole));
    if (pBd == nullptr)
        return -1;
    // The role's defaults are held as a Prop::Mode, like a named mode, which lets the same signal
    // handler fill both.
    Prop::Mode* defaults = prop_util::getRoleDefaults(pBd, nBoardRole);
    XML2Attributes(&defaults->attributes, pNode);
    return ProcessNode(pNode, &defaultSet, pBd, nBoardRole, modeAsPassThrough(defaults));
}

int ProcessDefAcqCtrlMode(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char*)
{
    modeSet.buildOnce(signalPropertyRows);
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::boardRole(nBoardRole));
    if (pBd == nullptr)
        return -1;
    Prop::Role* role = prop_util::getRole(pBd, nBoardRole);
    // A mode is identified by its external trigger and clock attributes together. The bar keeps
    // the two parts apart: "AB" with "C" gives "AB|C", while "A" with "BC" gives "A|BC"; without
    // it both would be "ABC" and the second would be refused.
    const std::string key = xpugi::getAttributeText(pNode.attribute(acqprop::ExtTrigger)) + "|" +
                            xpugi::getAttributeText(pNode.attribute(acqprop::ExtClk));
    // Must come before the index operator below, which would return the existing mode and let this
    // element's attributes and signals mix with the first one's. A repeated key is logged and its
    // signals are not read.
    if (prop_util::getMode(&role->modes, key) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists,
                       (uni::log::CStringItem {" const char* sName.c_str() = '%s' (0x%p),",
                                               " const char* sName.c_str() = %s (0x%p),", key.c_str()}));
        return -1;
    }
    // The reference is handed to the signal handlers as a raw pointer. They add properties to the
    // mode but no modes to the role, so the entry stays put while they run.
    Prop::Mode& mode = role->modes[key];
    XML2Attributes(&mode.attributes, pNode);
    return ProcessNode(pNode, &modeSet, pBd, nBoardRole, modeAsPassThrough(&mode));
}

// Works only on the mode in pMode; the board and role are used for tracing alone. It is therefore
// valid only below ProcessDefAcqCtrlDefault and ProcessDefAcqCtrlMode, which supply that pointer.
// The first element of a name wins, and a repeat returns -1 without changing it.
int PropcessDefAcqCtrlModeProperty(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pMode)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::boardRole(nBoardRole));
    const char* name = pNode.name();
    Prop::Mode* mode = modeFromPassThrough(pMode);
    if (mode == nullptr)
        return -1;
    if (prop_util::getModeProperty(mode, name) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(name));
        return -1;
    }
    // The index operator creates the property, which is why the check for an existing one stands
    // before it.
    Prop::Property& property = *mode->properties[name];
    XML2Attributes(&property.attributes, pNode);
    XML2NamedElements_DW(property.namedElements, pNode, 0, &StrToEnum_Acq);
    XML2Settings(&property.settings, pNode);
    return 0;
}
