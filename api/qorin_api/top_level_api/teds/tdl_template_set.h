#pragma once

// Every parsed template, grouped by manufacturer: a TEDS image names its templates only by
// number, and the set finds the layout that goes with the number. Filled once at driver
// start-up and read-only afterwards, so any number of threads may decode and encode through
// it.

#include "qorin_api/top_level_api/teds/tdl_template.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace teds::tdl {

struct TemplateGroup {
    int32_t manufacturerId = 0;
    // Bits of a template id in an image, for this manufacturer.
    uint32_t idWidth = 0;
    std::vector<std::unique_ptr<Template>> templates;
};

class TemplateSet {
public:
    TemplateSet() = default;
    TemplateSet(const TemplateSet&) = delete;
    TemplateSet& operator=(const TemplateSet&) = delete;

    // Takes the template into its manufacturer's group. False, dropping it, when the group has
    // another id width; true without storing it when the group holds one that is sameAs it.
    bool add(std::unique_ptr<Template> definition);
    // The first template of that id in the manufacturer's group; null when there is none.
    const Template* find(uint32_t manufacturerId, uint32_t templateId) const;

    // Reads a template id in the manufacturer's width and the template's data into the
    // instance. False without a group (instance untouched) or without that template (instance
    // holding the ids and nothing else), or when a node fails.
    bool decodeTemplate(BitStream& stream, uint32_t manufacturerId, TEDSTemplateInstance& instance) const;
    // Writes the instance's template id and data. False without a group, without a template
    // for the instance, or when a node fails.
    bool encodeTemplate(BitStream& stream, uint32_t manufacturerId, const TEDSTemplateInstance& instance) const;

    // Parses one template text, links each template's enumerations (and, when that worked,
    // its units) and adds the templates completed before any syntax error. The number of
    // templates the set took or already held; 0 when the text cannot be loaded at all.
    std::size_t loadText(std::string_view text);

    const std::vector<TemplateGroup>& groups() const { return groups_; }

private:
    const TemplateGroup* findGroup(uint32_t manufacturerId) const;

    std::vector<TemplateGroup> groups_;
};

} // namespace teds::tdl
