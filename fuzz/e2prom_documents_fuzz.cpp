// EEPROM documents: the image built from a document reads back to that document without its
// "Source" element, behind a header that holds the zip's size; the self-calibration split on a
// copy leaves its source alone, loses and duplicates nothing, and agrees with the split in
// place; merging the parts and splitting again gives back the root's "SelfCal" elements.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"

#include <cstring>
#include <string>
#include <vector>

namespace fuzz_e2prom_documents {

size_t elementsBelow(const pugi::xml_node& node)
{
    size_t count = 0;
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            count += 1 + elementsBelow(child);
    return count;
}

std::vector<std::string> rootSelfCals(const pugi::xml_document& document)
{
    std::vector<std::string> texts;
    for (const pugi::xml_node child : document.document_element().children("SelfCal"))
        texts.push_back(xpugi::toString(child, false));
    return texts;
}

std::string text(const pugi::xml_node& node)
{
    return xpugi::toString(node, false);
}

void checkImage(const pugi::xml_document& source)
{
    pugi::xml_document document;
    document.reset(source);
    const qn_testing::ScopedDeviceTable table;
    deviceTable().count = 1;
    auto image = std::make_shared<uni::ManagedBuffer>();
    const int result = generateEEPromStreamFromXml(0, kConE2PromKind, document, image);
    FUZZ_CHECK(!document.document_element().child("Source") ||
               source.document_element().select_nodes("Source").size() > 1);
    FUZZ_CHECK(result == 0);
    FUZZ_CHECK(image->size() > 32);
    const uint8_t* bytes = image->data();
    FUZZ_CHECK(std::memcmp(bytes, "ZORVATEK-PXI", 12) == 0);
    const uint32_t zipSize = (uint32_t {bytes[12]} << 24) | (uint32_t {bytes[13]} << 16) |
                             (uint32_t {bytes[14]} << 8) | uint32_t {bytes[15]};
    FUZZ_CHECK(zipSize + 32 == image->size());
    for (size_t n = 16; n < 32; ++n)
        FUZZ_CHECK(bytes[n] == 0); // no board manager: no serial

    auto out = std::make_shared<uni::ManagedBuffer>();
    FUZZ_CHECK(DevReadEepromXmlFile(0, kConE2PromKind, out, 0, reinterpret_cast<const char*>(bytes), image->size()) ==
               0);
    const std::string read(reinterpret_cast<const char*>(out->data()));
    FUZZ_CHECK(read == text(document));
}

void checkSplit(const pugi::xml_document& source)
{
    const std::string before = text(source);
    pugi::xml_document base;
    pugi::xml_document selfcal;
    const bool copied = CopySelfCalNode(source, base, selfcal);
    FUZZ_CHECK(text(source) == before);
    FUZZ_CHECK(copied);
    const pugi::xml_node root = source.document_element();
    FUZZ_CHECK(std::string(selfcal.document_element().name()) == root.name());
    const std::vector<std::string> selfCals = rootSelfCals(source);
    FUZZ_CHECK(rootSelfCals(selfcal) == selfCals);
    FUZZ_CHECK(rootSelfCals(base).empty() || selfCals.empty());
    // Every element lands in one part: the second root, and the "BoardInfo" that carries the
    // nested element, are the split's own.
    const bool nested = !selfCals.empty() && root.select_node("BoardInfo/SelfCal");
    FUZZ_CHECK(elementsBelow(base) + elementsBelow(selfcal) == elementsBelow(source) + 1 + (nested ? 1 : 0));

    auto inPlace = std::make_shared<pugi::xml_document>();
    inPlace->reset(source);
    auto moved = std::make_shared<pugi::xml_document>();
    FUZZ_CHECK(splitSelfCalFromBase(inPlace, moved));
    FUZZ_CHECK(text(*inPlace) == text(base));
    FUZZ_CHECK(selfCals.empty() ? !moved->document_element() : text(*moved) == text(selfcal));
    if (selfCals.empty())
        return;

    xpugi::DocumentPtr merged = inPlace;
    FUZZ_CHECK(mergeSelfCalIntoBase(merged, moved));
    auto again = std::make_shared<pugi::xml_document>();
    FUZZ_CHECK(splitSelfCalFromBase(merged, again));
    FUZZ_CHECK(rootSelfCals(*again) == selfCals);
}

} // namespace fuzz_e2prom_documents

QN_FUZZ_TARGET(e2prom_documents)
{
    using namespace fuzz_e2prom_documents;
    const xpugi::DocumentPtr document = fuzz::parsedInput(data, size);
    if (!document)
        return 0;
    checkImage(*document);
    checkSplit(*document);
    return 0;
}
