/*
 * Supplies the do-nothing defaults of the node base class and the simple statement nodes, which
 * mostly just print themselves. The defaults return true, so a node without fields does not count
 * as a failure, while Align answers false to decoding and XML input. Enum is the one node here
 * that is filled after construction; a position in its entry list is the code of a field, so
 * entries are appended and not moved.
 */
#include "qorin_api/top_level_api/teds/tdl_node.h"

namespace teds::tdl::nodes {

bool Node::decode(BitStream&, PropertyList&) const
{
    return true;
}

bool Node::encode(BitStream&, const TEDSTemplateInstance::Property&) const
{
    return true;
}

bool Node::fromXml(PropertyList&, const pugi::xml_node&) const
{
    return true;
}

void Node::collectNames(const std::string&, bool, std::vector<std::string>&) const {}

void Abstract::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << text_ << std::endl;
}

void Spacing::print(std::ostream& out, const std::string&) const
{
    out << std::endl;
}

void Align::print(std::ostream& out, const std::string&) const
{
    out << "<align read position to " << bits_ << " bits>" << std::endl;
}

bool Align::decode(BitStream&, PropertyList&) const
{
    return false;
}

bool Align::fromXml(PropertyList&, const pugi::xml_node&) const
{
    return false;
}

void UGId::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "UGID = " << first_;
    if (!second_.empty())
        out << " //" << second_;
    out << std::endl;
}

std::size_t Enum::addText(std::string text)
{
    entries_.push_back({Entry::Kind::Text, std::move(text), 0.0});
    return entries_.size() - 1;
}

// Numbers share the positions with the texts: after adding "a", 5 and "b", the text "b" has index
// 2, and index 1 yields no text.
std::size_t Enum::addNumber(double number)
{
    entries_.push_back({Entry::Kind::Number, {}, number});
    return entries_.size() - 1;
}

int64_t Enum::indexOfText(const std::string& text) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == Entry::Kind::Text && entries_[i].text == text)
            return static_cast<int64_t>(i);
    }
    return -1;
}

std::string Enum::entryText(uint64_t index) const
{
    if (index >= entries_.size() || entries_[index].kind != Entry::Kind::Text)
        return {};
    return entries_[index].text;
}

void Enum::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "enum '" << name_ << "' <";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i != 0)
            out << ", ";
        if (entries_[i].kind == Entry::Kind::Text)
            out << entries_[i].text;
        else
            out << entries_[i].number;
    }
    out << ">" << std::endl;
}

} // namespace teds::tdl::nodes
