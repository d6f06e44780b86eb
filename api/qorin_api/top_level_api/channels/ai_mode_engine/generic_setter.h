#pragma once

// The setter engine of the analog channel settings whose legal values the board's property
// document gives per channel mode: listed values, "ProgMin"/"ProgMax" limits and, for values
// with a unit, the node's "Unit". A setter parses its text and hands the engine the value, the
// member of the channel's stored record that holds it and the property's error base B; the
// engine answers 0, -B (the member is not used), B+1 (not valid), -(B+2) (clamped to
// "ProgMax"), -(B+3) (clamped to "ProgMin") or ERR_INTERNAL_ERROR (no node), and raises the
// channel's change flag for the next AI parameter update. It never touches the hardware.
//
// Board numbers 0..128 and channel numbers 0..31 are checked by the callers. Without the board
// manager the setters throw std::runtime_error("Singleton not instantiated").

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>

// The value is checked against the node of the property in the channel's current mode. A
// Scalar is converted into the node's "Unit" first, compared so with the node's elements and
// limits, and stored in that unit.
int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const uint32_t* value,
                          uint32_t* destination, int errorBase);
int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const float* value, float* destination,
                          int errorBase);
int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const Scalar* value, Scalar* destination,
                          int errorBase);

// The same; when that does not answer 0, again against the variant of the property that the
// current value of its referencing property (the one whose "ReferenceNode" names it) selects.
// Without a referencing property the answer is ERR_INTERNAL_ERROR, and a value the first check
// clamped stays stored.
int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const uint32_t* value,
                                       uint32_t* destination, int errorBase);
int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const float* value,
                                       float* destination, int errorBase);
int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const Scalar* value,
                                       Scalar* destination, int errorBase);

// The not-used test, the element check and the clamp of a float against a node the caller
// found itself.
int checkAndStoreFloat(int nBoardNo, int nChannelNo, const float* value, float* destination, int errorBase,
                       const Prop::Property& node);

// The clamp into the node's "ProgMin".."ProgMax": stores the value (clamped: -(B+2) above,
// -(B+3) below) and sets *limitsFound to 1 when the node has both limits; without them
// answers 0 and changes nothing. A byte, so that the channel's change flag can take its place.
int applyProgLimits(uint8_t* limitsFound, const uint32_t* value, uint32_t* destination, int errorBase,
                    const Prop::Property& node);
int applyProgLimits(uint8_t* limitsFound, const float* value, float* destination, int errorBase,
                    const Prop::Property& node);
int applyProgLimits(uint8_t* limitsFound, const Scalar* value, Scalar* destination, int errorBase,
                    const Prop::Property& node);

// A hexadecimal int at the start of the text ("1A" 26); false, with out = fallback, for a null
// text, a text without hexadecimal digits or a number beyond int.
bool parseHexInt(const char* text, int* out, int fallback);
