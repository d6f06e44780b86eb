#pragma once

// Readers of a property element of a board property document: its XML attributes, its
// "Setting" children, its numbered value children "ID0".."IDn" and its named value children.
// They append to (or insert into) the containers they are given and never clear them.
//
// Results of the numbered readers: 0, ERROR_INDEX_OUT_OF_RANGE (500000) when the highest
// index is not below the number of elements stored (a gap or a rejected child),
// WARNING_UNMAPPABLE_VALUE (-500001) when a value was neither a known name nor a number, and
// for the rational reader ERR_INTERNAL_ERROR (100010) when the property has no "Unit".

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/units/unit_registry.h"

#include <pugixml.hpp>

#include <cstdint>

// Every attribute as a text value; names ignore case, a later one replaces the value. 0.
int XML2Attributes(AttributeMap* attributes, pugi::xml_node pNode);
// The "Setting" children carrying VariableName, Type, Path, Item and Unit, by variable name;
// a later one replaces the earlier. 0.
int XML2Settings(SettingMap* settings, pugi::xml_node pNode);

// Unsigned values: a name through LookupFunction (dwContext selects its kind), else a decimal
// number ("-1" reads as 4294967295).
int XML2Elements_DW(IDElementVec& Elm, pugi::xml_node pNode, uint32_t dwContext, fpFloatStringLookup LookupFunction);
// Float values; of the lookup's names only the special "Off" and "Auto" codes are kept.
int XML2Elements_F(IDElementVec& Elm, pugi::xml_node pNode, uint32_t dwContext, fpFloatStringLookup LookupFunction);
// Exact values in the unit of pNode's "Unit" attribute; context and lookup are not used.
int XML2Elements_RationalScalar(IDElementVec& Elm, pugi::xml_node pNode, uint32_t dwContext,
                                fpFloatStringLookup LookupFunction);
int XML2Elements_STR(IDElementVec& Elm, pugi::xml_node pNode);
// "a..b" or a magnitude x (-x..x).
int XML2Elements_Span(IDElementVec& Elm, pugi::xml_node pNode);
// Every element child by its name; the kind of the lookup comes from the name
// (GetSigRoutePropKind), dwContext is not used. The first child of a name wins. 0 or -500001.
int XML2NamedElements_DW(NamedElement& Elm, pugi::xml_node pNode, uint32_t dwContext,
                         fpFloatStringLookup LookupFunction);
