#pragma once

// The board property tree: the part that the XML reading and the default-value readers use.

#include "qorin_api/top_level_api/PropertyXML/value_variant.h"

#include <boost/container/flat_map.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AttributeNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Attribute name to value; names compare ignoring ASCII case. at() of a missing name throws
// std::out_of_range "flat_map::at key not found".
using AttributeMap = boost::container::flat_map<std::string, ValueVariant, AttributeNameLess>;

class IDElement {
public:
    IDElement() = default;
    explicit IDElement(ValueVariant value, AttributeMap attributes = {})
        : value_(std::move(value)), attributes_(std::move(attributes))
    {
    }

    const ValueVariant& getValue() const { return value_; }
    const AttributeMap& getAttributes() const { return attributes_; }

private:
    ValueVariant value_;
    AttributeMap attributes_;
};

using IDElementVec = std::vector<IDElement>;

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

class PropertyMap;

namespace Prop {

class Property {
public:
    AttributeMap& getAttributes() { return attributes_; }
    const AttributeMap& getAttributes() const { return attributes_; }
    // The permitted values "ID0".."IDn" in document order.
    IDElementVec& getElements() { return elements_; }
    const IDElementVec& getElements() const { return elements_; }

private:
    AttributeMap attributes_;
    IDElementVec elements_;
};

} // namespace Prop

// Property name to property, byte-wise.
class PropertyMap : public std::map<std::string, Prop::Property> {
public:
    // std::out_of_range carrying the name when absent.
    Prop::Property& at(const std::string& name);
    const Prop::Property& at(const std::string& name) const;
};

namespace Prop {

class Channel {
public:
    AttributeMap& getAttributes() { return attributes_; }
    PropertyMap& getProperties() { return properties_; }

private:
    AttributeMap attributes_;
    PropertyMap properties_;
};

class Board {
public:
    explicit Board(int boardNo) : boardNo_(boardNo) {}

    int getBoardNo() const { return boardNo_; }

    // The channel number, or -1 for a negative number or a channel that exists already
    // (the first element for a channel defines it).
    int addChannel(int nChannelNo, PropChannelType type);
    Channel* findChannel(int nChannelNo, PropChannelType type);
    // By key (type << 16 | number & 0xFFFF): all AI channels first, then CNT, DIO, ...
    const std::map<uint32_t, Channel>& channels() const { return channels_; }

private:
    int boardNo_;
    std::map<uint32_t, Channel> channels_;
};

} // namespace Prop
