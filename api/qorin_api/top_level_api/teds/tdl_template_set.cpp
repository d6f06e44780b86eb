/*
 * Keeps templates in groups by manufacturer and uses them to turn numbered images into instances
 * and back. The group's id width must be known before the template id can be read or written, so
 * both directions look up the group first and then the template. Loading a text parses, links and
 * adds, in that order, and undoes its additions when memory runs out.
 */
#include "qorin_api/top_level_api/teds/tdl_template_set.h"

#include "qorin_api/top_level_api/teds/tdl_parser.h"

#include <new>

namespace teds::tdl {

const TemplateGroup* TemplateSet::findGroup(uint32_t manufacturerId) const
{
    for (const TemplateGroup& group : groups_) {
        // Stored ids are signed and the caller's is unsigned, so they are compared as unsigned: a
        // stored -1 matches 4294967295.
        if (static_cast<uint32_t>(group.manufacturerId) == manufacturerId)
            return &group;
    }
    return nullptr;
}

bool TemplateSet::add(std::unique_ptr<Template> definition)
{
    TemplateGroup* group = nullptr;
    for (TemplateGroup& candidate : groups_) {
        if (candidate.manufacturerId == definition->manufacturerId()) {
            group = &candidate;
            break;
        }
    }
    // The first template of a manufacturer fixes the id width for the whole group, as an image
    // gives no other hint how many bits the id has.
    if (group == nullptr) {
        groups_.push_back({definition->manufacturerId(), definition->idWidth(), {}});
        // Taken after push_back, which may move the groups and would invalidate an earlier
        // pointer.
        group = &groups_.back();
    } else if (group->idWidth != definition->idWidth()) {
        return false;
    }
    for (const auto& held : group->templates) {
        if (held->sameAs(*definition))
            return true;
    }
    // Appending at the end matters twice: find returns the earliest template of an id, and
    // loadText undoes additions by cutting the tail.
    group->templates.push_back(std::move(definition));
    return true;
}

const Template* TemplateSet::find(uint32_t manufacturerId, uint32_t templateId) const
{
    const TemplateGroup* group = findGroup(manufacturerId);
    if (group == nullptr)
        return nullptr;
    for (const auto& definition : group->templates) {
        // The version is not compared, so when two versions share an id the one added first is
        // returned.
        if (static_cast<uint32_t>(definition->templateId()) == templateId)
            return definition.get();
    }
    return nullptr;
}

bool TemplateSet::decodeTemplate(BitStream& stream, uint32_t manufacturerId, TEDSTemplateInstance& instance) const
{
    const TemplateGroup* group = findGroup(manufacturerId);
    if (group == nullptr || group->idWidth == 0)
        return false;
    const auto templateId = static_cast<uint32_t>(stream.readBits(group->idWidth));
    const Template* definition = find(manufacturerId, templateId);
    // Set before the null check so that the instance names the ids even when their template is
    // unknown.
    instance.setTemplate(manufacturerId, templateId, definition);
    return definition != nullptr && definition->decode(stream, instance);
}

bool TemplateSet::encodeTemplate(BitStream& stream, uint32_t manufacturerId, const TEDSTemplateInstance& instance) const
{
    const TemplateGroup* group = findGroup(manufacturerId);
    if (group == nullptr || group->idWidth == 0)
        return false;
    stream.writeBits(group->idWidth, instance.templateId());
    // The template the instance carries is preferred, since a search by id could return another
    // version with a different layout.
    const Template* definition = instance.getTemplate();
    if (definition == nullptr)
        definition = find(manufacturerId, instance.templateId());
    return definition != nullptr && definition->encode(stream, instance);
}

std::size_t TemplateSet::loadText(std::string_view text)
{
    TdlParseContext context;
    // Declared outside the try block so that the handler can see how much was held before. It
    // stays empty until just before the first add, so an earlier failure has nothing to cut back.
    std::vector<std::size_t> heldBefore;
    const std::size_t groupsBefore = groups_.size();
    try {
        TdlScanner scanner(text);
        TdlParser parser(scanner, context);
        // Templates completed before a syntax error count; the one it interrupted does not.
        parser.parse();
        for (const auto& definition : context.completed) {
            // A failed link does not keep a template out of the set; the result only decides
            // whether units are tried.
            if (definition->resolveEnums())
                definition->resolveUnits();
        }
        heldBefore.reserve(groups_.size());
        for (const TemplateGroup& group : groups_)
            heldBefore.push_back(group.templates.size());
        std::size_t accepted = 0;
        for (auto& definition : context.completed) {
            // Duplicates count as well, because add returns true for a template the group already
            // holds.
            if (add(std::move(definition)))
                ++accepted;
        }
        return accepted;
    } catch (const std::bad_alloc&) {
        // A text that cannot be loaded whole adds nothing.
        groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(groupsBefore), groups_.end());
        // Groups made by this call are gone by now, so the indexes match the older groups, and
        // shrinking drops just the templates appended here.
        for (std::size_t i = 0; i < heldBefore.size(); ++i)
            groups_[i].templates.resize(heldBefore[i]);
        return 0;
    }
}

} // namespace teds::tdl
