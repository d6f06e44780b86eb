#pragma once

// The nodes of a parsed template: one per statement of the template text. They know their
// field widths, read their fields from a TEDS image into instance properties, write
// properties back, build properties from an XML description and print themselves. Nodes are
// built by the parser, linked once by the template set, and read-only from then on.

#include "qorin_api/top_level_api/teds/teds_bit_stream.h"
#include "qorin_api/top_level_api/teds/teds_template_instance.h"

#include <pugixml.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace teds::tdl::nodes {

using PropertyList = std::vector<TEDSTemplateInstance::Property>;

// Who can read or change a field: 0 for none or ID, 1 CAL, 2 USR.
using AccessLevel = uint32_t;

class Node {
public:
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Whole lines, each ended by a newline and a flush; containers indent their members by
    // two more blanks.
    virtual void print(std::ostream& out, const std::string& prefix) const = 0;
    // The defaults read, write and add nothing and succeed.
    virtual bool decode(BitStream& stream, PropertyList& list) const;
    virtual bool encode(BitStream& stream, const TEDSTemplateInstance::Property& property) const;
    // The XML node may be empty: then every field takes its default value.
    virtual bool fromXml(PropertyList& list, const pugi::xml_node& xml) const;
    virtual void collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const;
    virtual uint32_t bitSize() const { return 0; }

protected:
    Node() = default;
};

class Abstract final : public Node {
public:
    explicit Abstract(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    void print(std::ostream& out, const std::string& prefix) const override;

private:
    std::string text_;
};

class Spacing final : public Node {
public:
    void print(std::ostream& out, const std::string& prefix) const override;
};

// A template with an alignment request can be printed but neither decoded nor built from XML.
class Align final : public Node {
public:
    explicit Align(uint32_t bits) : bits_(bits) {}
    uint32_t bits() const { return bits_; }
    void print(std::ostream& out, const std::string& prefix) const override;
    bool decode(BitStream& stream, PropertyList& list) const override;
    bool fromXml(PropertyList& list, const pugi::xml_node& xml) const override;

private:
    uint32_t bits_;
};

class UGId final : public Node {
public:
    UGId(std::string first, std::string second) : first_(std::move(first)), second_(std::move(second)) {}
    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }
    void print(std::ostream& out, const std::string& prefix) const override;

private:
    std::string first_;
    std::string second_;
};

// The texts an enumerated field's codes stand for: a code is a position in the entry list.
// Number entries take a position but have no text.
class Enum final : public Node {
public:
    explicit Enum(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::size_t addText(std::string text);
    std::size_t addNumber(double number);
    std::size_t entryCount() const { return entries_.size(); }
    // The first text entry equal byte for byte; -1 when none.
    int64_t indexOfText(const std::string& text) const;
    // Empty past the end and for a number entry.
    std::string entryText(uint64_t index) const;

    void print(std::ostream& out, const std::string& prefix) const override;

private:
    struct Entry {
        enum class Kind : int32_t { Text = 0, Number = 1 };
        Kind kind;
        std::string text;
        double number;
    };

    std::string name_;
    std::vector<Entry> entries_;
};

} // namespace teds::tdl::nodes
