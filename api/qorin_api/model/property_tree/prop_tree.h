#pragma once

// The board property tree: one Prop::Board per board, built while its property document is
// read and consulted by every property handler afterwards. Attribute names ignore ASCII case;
// every other name is matched byte-wise.

#include "qorin_api/model/property_tree/value_variant.h"

#include <boost/container/flat_map.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Transparent: a look-up by a C text builds no key.
struct AttributeNameLess {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
    bool operator()(const std::string& a, const char* b) const;
    bool operator()(const char* a, const std::string& b) const;
};

// Attribute name to value, sorted and searched ignoring ASCII case; names differing only in
// case are one entry, stored as first written.
class AttributeMap : public boost::container::flat_map<std::string, ValueVariant, AttributeNameLess> {
public:
    using Base = boost::container::flat_map<std::string, ValueVariant, AttributeNameLess>;
    using Base::Base;

    // Null when absent. The name must not be null.
    ValueVariant* find(const char* name);
    const ValueVariant* find(const char* name) const;
    ValueVariant* find(const std::string& name) { return find(name.c_str()); }
    const ValueVariant* find(const std::string& name) const { return find(name.c_str()); }
    // The entry, or a new None entry at its sorted place.
    ValueVariant* operator[](const std::string& name);
    // The DW value index under "ID": true when added, false when an "ID" entry (any case) got
    // the new value.
    bool setID(int index);
    static ValueVariant* valueOf(value_type& entry) { return &entry.second; }
    static const ValueVariant* valueOf(const value_type& entry) { return &entry.second; }
};

// Where a "Setting" child reads its variable from.
struct SettingInfo {
    std::string Type;
    std::string Path;
    std::string Item;
    std::string Unit;
};

// Variable name to setting, byte-wise.
using SettingMap = boost::container::flat_map<std::string, SettingInfo>;

class IDElement {
public:
    IDElement() = default;
    explicit IDElement(ValueVariant value) : value(std::move(value)) {}
    IDElement(ValueVariant value, AttributeMap attributes) : value(std::move(value)), attributes(std::move(attributes))
    {
    }

    ValueVariant& getValue() { return value; }
    const ValueVariant& getValue() const { return value; }
    AttributeMap& getAttributes() { return attributes; }
    const AttributeMap& getAttributes() const { return attributes; }

    ValueVariant value;
    AttributeMap attributes;
};

// The permitted values "ID0".."IDn" in document order.
using IDElementVec = std::vector<IDElement>;
// Values addressed by element name, byte-wise.
using NamedElement = std::map<std::string, IDElement>;

// Channel types, the high half of a channel key.
enum PropChannelType : int32_t {
    PropChannelAI = 0,
    PropChannelCNT = 1,
    PropChannelDIO = 2,
    PropChannelBoardCNT = 3,
    PropChannelCAN = 4,
    PropChannelCANFD = 5,
    PropChannelARef = 6,
    PropChannelUART = 7,
};

namespace Prop {
class Property;
}

// Property name to property, byte-wise.
class PropertyMap : public std::map<std::string, Prop::Property> {
public:
    using Base = std::map<std::string, Prop::Property>;
    using Base::insert;

    // The property, created empty when absent.
    Prop::Property* operator[](const std::string& name);
    // Throws std::out_of_range carrying the name when absent.
    Prop::Property* at(const std::string& name);
    const Prop::Property* at(const std::string& name) const;
    // A copy unless the name is present; whether it inserted.
    bool insert(const std::string& name, const Prop::Property& property);
    // Appends an element without attributes to the named property (created when absent). 0.
    int addElement(const std::string& name, const ValueVariant& value);
    // Adds a named element unless that name is present (the first value stays). 0.
    int addNamedElement(const std::string& name, const std::string& elementName, const ValueVariant& value);
};

namespace Prop {

class Property {
public:
    // Deep, like every copy of a property.
    void copy(const Property& other) { *this = other; }
    bool isEmpty() const;

    AttributeMap& getAttributes() { return attributes; }
    const AttributeMap& getAttributes() const { return attributes; }
    SettingMap& getSettings() { return settings; }
    const SettingMap& getSettings() const { return settings; }
    IDElementVec& getElements() { return elements; }
    const IDElementVec& getElements() const { return elements; }
    NamedElement& getNamedElements() { return namedElements; }
    const NamedElement& getNamedElements() const { return namedElements; }
    PropertyMap& getChildren() { return children; }
    const PropertyMap& getChildren() const { return children; }

    // The child, created empty when absent.
    Property* child(const std::string& name) { return children[name]; }
    // Throws std::out_of_range "map::at" when absent.
    Property& childAt(const std::string& name) { return children.Base::at(name); }
    const Property& childAt(const std::string& name) const { return children.Base::at(name); }

    AttributeMap attributes;
    SettingMap settings;
    IDElementVec elements;
    NamedElement namedElements;
    PropertyMap children;
};

} // namespace Prop

// Mode or group name to mode, byte-wise.
namespace Prop {
class Mode;
}
using ModeMap = std::map<std::string, Prop::Mode>;

namespace Prop {

// A channel mode, a board group or the defaults of a role.
class Mode {
public:
    AttributeMap& getAttributes() { return attributes; }
    const AttributeMap& getAttributes() const { return attributes; }
    PropertyMap& getProperties() { return properties; }
    const PropertyMap& getProperties() const { return properties; }
    void clear();

    AttributeMap attributes;
    PropertyMap properties;
};

class Channel {
public:
    AttributeMap& getAttributes() { return attributes; }
    const AttributeMap& getAttributes() const { return attributes; }
    ModeMap& getModes() { return modes; }
    const ModeMap& getModes() const { return modes; }
    PropertyMap& getProperties() { return properties; }
    const PropertyMap& getProperties() const { return properties; }
    bool hasMode(const std::string& mode) const { return modes.find(mode) != modes.end(); }

    AttributeMap attributes;
    ModeMap modes;
    // Properties that do not depend on a mode.
    PropertyMap properties;
};

class Role {
public:
    void clear();

    ModeMap modes;
    // The role's own attributes and properties.
    Mode defaults;
};

// Board role codes, the keys of a board's roles.
constexpr int BoardRoleMaster = 0x10001;
constexpr int BoardRoleSlave = 0x10002;
constexpr int BoardRoleTiming = 0x10003;

class Board {
public:
    explicit Board(int boardNo) : boardNo(boardNo) {}

    int getBoardNo() const { return boardNo; }
    Board* get() { return this; }

    // Key (type << 16) | (number & 0xFFFF): all AI channels first, then CNT, DIO, ...
    static uint32_t channelKey(int nChannelNo, PropChannelType type);
    Channel* findChannel(int nChannelNo, PropChannelType type);
    const Channel* findChannel(int nChannelNo, PropChannelType type) const;
    // The channel number, or -1 for a negative number or a channel that exists already (the
    // first element for a channel defines it).
    int addChannel(int nChannelNo, PropChannelType type);
    // 0, or -1 for a missing channel or a mode that exists already.
    int addChannelMode(int nChannelNo, PropChannelType type, const std::string& mode);
    // The channel's mode property, or null.
    Property* getChannelModeProperty(int nChannelNo, PropChannelType type, const std::string& mode,
                                     const std::string& name);

    ModeMap* getGroups() { return &groups; }
    // The board-level groups by name ("AcqProp", "TRIG_IN0", "DMABuffer0" ...).
    ModeMap* getBoardLevel() { return &groups; }
    // The groups of the shared channel properties ("SourceChannel_A_CONST", "FGenProperties").
    ModeMap* getAttributes() { return &sharedChannelProps.modes; }
    Channel* getSignalSources() { return &counterSignalSources; }
    Channel* getConstSignalSources() { return &constSignalSources; }

    // Channels, groups and roles; the two signal-source records keep their content.
    void clear();

    std::map<uint32_t, Channel> channels;
    // The signals the counters can take as input, one mode each.
    Channel counterSignalSources;
    Channel constSignalSources;
    ModeMap groups;
    // The shared-channel groups, one mode each; only the modes are used.
    Channel sharedChannelProps;
    std::map<int, Role> roles;
    int boardNo;
};

} // namespace Prop
