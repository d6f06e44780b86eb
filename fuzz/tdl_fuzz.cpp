// Template description texts: loading them into a template set, then decoding the same bytes
// as an image through every template that came out, and encoding what was decoded.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "qorin_api/top_level_api/teds/test/template_count.h"

#include <sstream>

namespace fuzz_tdl {

void exercise(const teds::tdl::Template& definition, const uint8_t* data, size_t size)
{
    definition.abstractText();
    std::vector<std::string> names;
    teds::tdl::nodes::PropertyList defaults;
    for (const auto& node : definition.nodes()) {
        node->collectNames("", true, names);
        node->fromXml(defaults, pugi::xml_node());
    }
    teds::BitStream reader(data, size);
    teds::TEDSTemplateInstance instance;
    instance.setTemplate(definition);
    definition.decode(reader, instance);
    instance.idText();
    instance.countValues();
    std::ostringstream dump;
    instance.print(dump, "% ");
    // Decoded texts are valid UTF-8, so encoding them raises nothing.
    teds::BitStream writer(size);
    try {
        definition.encode(writer, instance);
    } catch (const std::exception&) {
        FUZZ_CHECK(false);
    }
}

} // namespace fuzz_tdl

QN_FUZZ_TARGET(tdl)
{
    using namespace fuzz_tdl;
    const std::string_view text = fuzz::textOf(data, size);
    teds::tdl::TemplateSet set;
    const std::size_t accepted = set.loadText(text);
    const std::size_t held = teds_test::templateCount(set);
    FUZZ_CHECK(held <= accepted);
    // A second load finds everything held already: the same count, nothing new.
    FUZZ_CHECK(set.loadText(text) == accepted);
    FUZZ_CHECK(teds_test::templateCount(set) == held);
    for (const auto& group : set.groups()) {
        for (const auto& definition : group.templates)
            exercise(*definition, data, size);
    }
    return 0;
}
