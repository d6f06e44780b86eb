#pragma once

// Diagnostic text of a board's property tree. Only the properties writer nests: it writes a
// property's content two blanks deeper; every other writer passes its indent on.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <iosfwd>

namespace prop_util {

void print(std::ostream& out, const ValueVariant& value, int indent);
void print(std::ostream& out, const AttributeMap& attributes, int indent);
void print(std::ostream& out, const SettingMap& settings, int indent);
void print(std::ostream& out, const IDElementVec& elements, int indent);
void print(std::ostream& out, const NamedElement& elements, int indent);
void print(std::ostream& out, const PropertyMap& properties, int indent);
void print(std::ostream& out, const Prop::Property& property, int indent);
void print(std::ostream& out, const ModeMap& modes, int indent);
void print(std::ostream& out, const Prop::Mode& mode, int indent);
void print(std::ostream& out, const Prop::Channel& channel, int indent);
// Channel keys, not channel numbers: CNT channel 2 is 65538.
void print(std::ostream& out, const std::map<uint32_t, Prop::Channel>& channels, int indent);
void print(std::ostream& out, const std::map<int, Prop::Role>& roles, int indent);
// Channels, groups and roles; not the signal-source records.
void print(std::ostream& out, const Prop::Board& board, int indent);

} // namespace prop_util
