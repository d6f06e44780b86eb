/*
 * Decodes and encodes a whole template by handing the work to its top-level nodes, and connects
 * properties to the enumerations and units they name. Linking flattens the node tree into a
 * breadth-first list, picks users and targets out of it by class, and matches them by name. Links
 * point at nodes the template owns, so they hold only as long as the template does.
 */
#include "qorin_api/top_level_api/teds/tdl_template.h"

#include "qorin_api/top_level_api/teds/tdl_format.h"
#include "qorin_api/top_level_api/teds/tdl_property.h"

#include <deque>

namespace teds::tdl {

namespace {

// Every node of the template, breadth first: a structure array's members and a select
// case's members (case by case) join the end of the walk.
std::vector<nodes::Node*> allNodes(const nodes::NodeList& topLevel)
{
    // The queue makes the walk breadth first: members are added behind nodes already waiting, so a
    // top-level definition comes before one nested in a select case or array. The pointers do not
    // own their nodes.
    std::deque<nodes::Node*> work;
    for (const auto& node : topLevel)
        work.push_back(node.get());
    std::vector<nodes::Node*> walked;
    while (!work.empty()) {
        nodes::Node* node = work.front();
        work.pop_front();
        walked.push_back(node);
        if (auto* array = dynamic_cast<nodes::StructArray*>(node)) {
            for (auto& member : array->members())
                work.push_back(member.get());
        } else if (auto* select = dynamic_cast<nodes::SelectCase*>(node)) {
            select->forEachMember([&](nodes::Node& member) { work.push_back(&member); });
        }
    }
    return walked;
}

template <class Wanted>
std::vector<Wanted*> nodesOfKind(const std::vector<nodes::Node*>& walked)
{
    std::vector<Wanted*> found;
    for (nodes::Node* node : walked) {
        if (auto* wanted = dynamic_cast<Wanted*>(node))
            found.push_back(wanted);
    }
    return found;
}

// Links each user to the first target of the name it asks for.
template <class Target, class User, class NameOf, class Link>
bool linkByName(nodes::NodeList& topLevel, NameOf nameOf, Link link, const char* message,
                std::vector<std::string>* messages)
{
    const std::vector<nodes::Node*> walked = allNodes(topLevel);
    const std::vector<Target*> targets = nodesOfKind<Target>(walked);
    bool linkedAll = true;
    for (User* user : nodesOfKind<User>(walked)) {
        const std::string& wanted = nameOf(*user);
        Target* target = nullptr;
        // Targets stand in walk order, so of two with the same name the one nearer the top level
        // wins, and on one level the earlier one.
        for (Target* candidate : targets) {
            if (candidate->name() == wanted) {
                target = candidate;
                break;
            }
        }
        if (target != nullptr) {
            link(*user, target);
            continue;
        }
        linkedAll = false;
        if (messages != nullptr)
            messages->push_back(boundedFormat(message, user->name().c_str(), wanted.c_str()));
    }
    return linkedAll;
}

} // namespace

void Template::setHeader(int32_t manufacturerId, uint32_t idWidth, int32_t templateId, std::string name)
{
    manufacturerId_ = manufacturerId;
    idWidth_ = idWidth;
    templateId_ = templateId;
    name_ = std::move(name);
}

// The name and the id width are not compared. TemplateSet::add relies on this to recognise a
// template it already holds.
bool Template::sameAs(const Template& other) const
{
    return manufacturerId_ == other.manufacturerId_ && templateId_ == other.templateId_ &&
           versionNumber_ == other.versionNumber_;
}

bool Template::decode(BitStream& stream, TEDSTemplateInstance& instance) const
{
    for (const auto& node : nodes_) {
        // Each node decodes into a fresh list that is copied to the instance only on success, so a
        // select case that fails halfway leaves none of its properties behind.
        nodes::PropertyList found;
        if (!node->decode(stream, found))
            return false;
        for (const auto& property : found)
            instance.addProperty(property);
    }
    return true;
}

bool Template::encode(BitStream& stream, const TEDSTemplateInstance& instance) const
{
    // The top-level nodes serve only properties that carry no node of their own.
    return nodes::encodeProperties(stream, instance.properties(), nodes_);
}

// Searches the top level only; a field inside a select case or array gives null here.
const nodes::Node* Template::findNode(const TEDSTemplateInstance::Property& property) const
{
    return nodes::findNode(property, nodes_);
}

// Definitions may stand after the properties that use them, since linking runs over the finished
// node list.
bool Template::resolveEnums(std::vector<std::string>* messages)
{
    return linkByName<nodes::Enum, nodes::EnumProperty>(
        nodes_, [](const nodes::EnumProperty& p) -> const std::string& { return p.enumerationName(); },
        [](nodes::EnumProperty& p, nodes::Enum* e) { p.linkEnumeration(e); }, "Property '%s' uses unknown enum '%s'.",
        messages);
}

bool Template::resolveUnits(std::vector<std::string>* messages)
{
    return linkByName<nodes::PhysicalUnit, nodes::Property>(
        nodes_, [](const nodes::Property& p) -> const std::string& { return p.unitName(); },
        [](nodes::Property& p, nodes::PhysicalUnit* u) { p.linkUnit(u); }, "Property '%s' uses unknown unit '%s'.",
        messages);
}

std::string Template::abstractText() const
{
    std::string text;
    for (nodes::Node* node : allNodes(nodes_)) {
        if (const auto* abstract = dynamic_cast<const nodes::Abstract*>(node)) {
            // The separator goes between texts, so the result has no trailing line break: "a" and
            // "b" give "a\nb", and no abstracts give an empty string.
            if (!text.empty())
                text += '\n';
            text += abstract->text();
        }
    }
    return text;
}

} // namespace teds::tdl
