// TEDS memory images, decoded through the shipped templates with the readable dump, encoded
// again, and decoded once more to the same templates.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/teds/teds_codec.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fuzz_teds_image {

const teds::tdl::TemplateSet& shippedTemplates()
{
    static const teds::tdl::TemplateSet* set = [] {
        auto* loaded = new teds::tdl::TemplateSet;
        for (const char* file : {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"}) {
            std::ifstream in(std::string(QN_TDL_DIR) + "/" + file, std::ios::binary);
            const std::string text {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (loaded->loadText(text) == 0)
                std::abort(); // the harness needs every file
        }
        return loaded;
    }();
    return *set;
}

} // namespace fuzz_teds_image

QN_FUZZ_TARGET(teds_image)
{
    using namespace fuzz_teds_image;
    const teds::tdl::TemplateSet& set = shippedTemplates();
    teds::TEDSDescription description;
    std::ostringstream dump;
    FUZZ_CHECK(teds::printTEDS(set, data, size, &dump, description) == (size == 0 ? 0 : 1));
    if (size == 0)
        return 0;
    FUZZ_CHECK(description.version == 1 || description.version == 2);

    std::vector<uint8_t> image;
    try {
        image = teds::encodeTEDS(set, description, size);
    } catch (const std::runtime_error& e) {
        // A value the field cannot hold, such as an empty resolution value.
        FUZZ_CHECK(std::string(e.what()) == "Invalid template");
        return 0;
    }
    FUZZ_CHECK(image.size() == size);
    // Version 1 shows only through an IEEE template of id 24 or below right after the Basic
    // TEDS, and no shipped template is one: the layout of such images does not survive.
    if (description.version != 2)
        return 0;
    teds::TEDSDescription again;
    teds::printTEDS(set, image, nullptr, again);
    FUZZ_CHECK(again.version == description.version);
    FUZZ_CHECK(again.manufacturerId == description.manufacturerId);
    FUZZ_CHECK(again.serialNumber == description.serialNumber);
    FUZZ_CHECK(again.templates.size() == description.templates.size());
    for (std::size_t i = 0; i < again.templates.size() && i < description.templates.size(); ++i)
        FUZZ_CHECK(again.templates[i].idText() == description.templates[i].idText());
    return 0;
}
