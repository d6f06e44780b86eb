#pragma once

// Checks of a requested number against what a property node allows: a range ("ProgMin",
// "ProgMax") or a list of elements ("ID0".."IDn"). The results are small numbers that each
// setter maps onto its own result codes:
//   0 accepted, 10 above the range or the largest element, 11 below the range or the smallest
//   element, 12 no target given, -10 the target holds PARAM_NOT_USED (nothing changed),
//   -11 moved to a list element, -99 "ProgMin" or "ProgMax" missing (not a range),
//   100010 (ERR_INTERNAL_ERROR) no usable float element.
// Change flags are only ever set to 1, never cleared.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

inline constexpr int kLimitOk = 0;
inline constexpr int kLimitTooHigh = 10;
inline constexpr int kLimitTooLow = 11;
inline constexpr int kLimitNoTarget = 12;
inline constexpr int kLimitNotUsed = -10;
inline constexpr int kLimitAdjusted = -11;
inline constexpr int kLimitNoRange = -99;

// Both "ProgMin" and "ProgMax" present.
bool HasProgLimits(const Prop::Property& node);

// With both limits: writes 1 to the flag (when given) whether or not the value changes, and
// the value clamped into [ProgMin, ProgMax] to the target (required); 0, 10 or 11. Limits are
// read as the number at the start of their text, narrowed to float. -99 and nothing written
// without both limits.
int ClampToProgLimits(uint8_t* pChangeFlag, float* pTarget, const Prop::Property& node, float value);

// The same for a 32-bit integer setting, compared in double so that values above 2^24 keep
// every bit: the clamped value goes to *pTarget; 0, 10, 11 or -99 (nothing written).
int ClampToProgLimits(uint8_t* pChangeFlag, uint32_t* pTarget, const Prop::Property& node, uint32_t value);

// A test only: the exact value against "ProgMin" and "ProgMax" read with "Unit"; 0, 10, 11,
// or -99 when one of the three attributes is missing. A limit that cannot be compared (other
// quantity kind, unreadable text) counts as "below".
int CheckProgLimits(const RationalScalar& value, const Prop::Property& node);

// An element found by the searches below: its index in the list (-1 for none) and value.
struct ElementPick {
    int index = -1;
    float value = 0.0F;
};

// Only float elements that are no symbolic code ("Off", "Auto", PARAM_NOT_KNOWN,
// PARAM_NOT_USED) take part; among equal values the earliest wins. Without a match the value
// is the search's start value (3.4028235e38 for a minimum, -3.4028235e38 for a maximum).
void GetElementMinMax(const IDElementVec& elements, ElementPick* smallest, ElementPick* largest);
// The smallest element not below the value.
ElementPick GetElementEqualOrHigher(const IDElementVec& elements, float value);
// The largest element not above the value; 0.0 takes part only with bAllowZero.
ElementPick GetElementEqualOrLower(const IDElementVec& elements, bool bAllowZero, float value);

// Moves the value to the equal element, else the next higher one (the largest when none is
// higher), stores it in *pTarget (a float) and sets the byte flag when the stored value changed.
// 0, 10, 11, 12 (null target), -10 (target PARAM_NOT_USED: nothing written), -11, or 100010
// when the list has no usable element (logged; the requested value is stored as it came).
int AdjustFloatToHigher(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp);
int AdjustFloatToHigher(void* pChangeFlag, void* pTarget, float fValueToSet, const void* pProp);
// The same towards the next lower element; without a lower one the smallest, skipping a
// smallest 0.0 for the smallest positive element unless zero is allowed (lowest byte of
// bAllowZero).
int AdjustFloatToLower(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp,
                       uint32_t bAllowZero);
int AdjustFloatToLower(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp);

// The first child element "IDn" of the node that node_path selects below the parent whose text
// (trimmed; "off" in any case meaning the value of "Off") equals val, as {n, value} into
// *val_node (ID -1 when none). 0; ERR_PARAM_INVALID for
// a null result record; ERR_TARGET_UNKNOWN when nothing is selected or it has no child;
// ERR_INTERNAL_ERROR when no child matches. A selected node that is not an element raises the
// XML wrapper's error.
int GetXMLNodeEqual(pugi::xml_node pParentNode, std::string node_path, _sValNode* val_node, float val);
// The same below the document element of board board_no's property document:
// ERR_INTERNAL_ERROR for a board number outside 0..128, ERR_TARGET_UNKNOWN for a board without
// a document; "Singleton not instantiated" without the board manager.
int GetXMLNodeEqual(int board_no, float val, std::string node_path, _sValNode* val_node);
