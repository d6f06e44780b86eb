#include "qorin_api/model/scandescriptor/scan_description_xml.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <string>

namespace scan_description_xml_detail {

// pugixml answers a failed append with a null node; a half-built description is no answer.
xpugi::xml_element appendElement(pugi::xml_node parent, const char* name)
{
    xpugi::xml_element element = xpugi::appendChild(parent, name);
    if (!element)
        throw xpugi::xml_element_exception("Invalid node type");
    return element;
}

// `Channel` with type, index and name.
xpugi::xml_element appendChannel(pugi::xml_node parent, const ScanDescriptorData& entry)
{
    xpugi::xml_element channel = appendElement(parent, "Channel");
    channel.setAttribute("type", entry.getKindName());
    channel.setAttribute("index", std::to_string(entry.getIndex()));
    channel.setAttribute("name", entry.getName());
    return channel;
}

// `Sample` with the attributes given, in this order: subchannel, pos, offset, size, index.
void appendSample(pugi::xml_node channel, const char* subchannel, const std::string* pos, uint32_t offset,
                  uint32_t size, const ScanDescriptorData* indexOf)
{
    xpugi::xml_element sample = appendElement(channel, "Sample");
    if (subchannel != nullptr)
        sample.setAttribute("subchannel", subchannel);
    if (pos != nullptr)
        sample.setAttribute("pos", *pos);
    sample.setAttribute("offset", std::to_string(offset));
    sample.setAttribute("size", std::to_string(size));
    if (indexOf != nullptr)
        sample.setAttribute("index", std::to_string(indexOf->getIndex()));
}

// Version 1 reports a 24-bit analog sample at the start of its 32-bit word, as clients of
// that version read it.
uint32_t reportedOffset(const ScanDescriptorData& entry, int version)
{
    if (version == 1 && entry.getKind() == Analog && entry.getSize() == 24)
        return entry.getOffset() - 8;
    return entry.getOffset();
}

} // namespace scan_description_xml_detail

namespace sdx = scan_description_xml_detail;

std::shared_ptr<pugi::xml_document> ScanDescriptorData::toXML(const ScanDescriptorData& entry, int version)
{
    try {
        auto document = xpugi::newDocument();
        xpugi::xml_element channel = sdx::appendChannel(*document, entry);
        if (entry.getSize() != 0)
            sdx::appendSample(channel, nullptr, nullptr, sdx::reportedOffset(entry, version), entry.getSize(), nullptr);
        for (const ScanDescriptorData& child : entry.getChildren())
            sdx::appendSample(channel, child.getKindName(), nullptr, child.getOffset(), child.getSize(), nullptr);
        return document;
    } catch (...) {
        QORIN_TRACE_SCOPE(4, "");
        QORIN_LOG_DEBUG("Unknown Error");
        return nullptr;
    }
}

std::string ScanDescriptorData::toXMLString(const ScanDescriptorData& entry, int version)
{
    const auto document = toXML(entry, version);
    return document ? xpugi::toString(document->document_element(), false) : std::string();
}

std::shared_ptr<pugi::xml_document> makeScanChannelXML(const ScanDescriptorData& entry)
{
    try {
        auto document = xpugi::newDocument();
        sdx::appendChannel(*document, entry);
        return document;
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<pugi::xml_document> appendScanSampleXML(const ScanDescriptorData& entry,
                                                        std::shared_ptr<pugi::xml_document> document, int position)
{
    if (!document)
        return nullptr;
    try {
        if (entry.getSize() == 0)
            return document;
        const pugi::xml_node channel = document->document_element();
        const std::string pos = std::to_string(position);
        sdx::appendSample(channel, nullptr, &pos, entry.getOffset(), entry.getSize(), &entry);
        for (const ScanDescriptorData& child : entry.getChildren()) {
            const std::string subScan = std::to_string(child.getSubChannel());
            sdx::appendSample(channel, child.getKindName(), &subScan, child.getOffset(), child.getSize(), &child);
        }
        return document;
    } catch (...) {
        return nullptr;
    }
}

bool compareScanXmlNodesByOffset(const pugi::xml_node& a, const pugi::xml_node& b)
{
    return a.attribute("offset").as_uint() < b.attribute("offset").as_uint();
}

std::string ScanDescriptorDataListToXML(const std::vector<ScanDescriptorData>& entries)
{
    if (entries.empty())
        return {};
    auto document = makeScanChannelXML(entries.front());
    for (size_t i = 0; document && i < entries.size(); ++i) {
        if (entries[i].isValid())
            document = appendScanSampleXML(entries[i], document, static_cast<int>(i));
    }
    if (!document)
        return {};
    try {
        pugi::xml_node channel = document->document_element();
        std::vector<pugi::xml_node> samples;
        for (pugi::xml_node sample : channel.children())
            samples.push_back(sample);
        // Stable, so that samples at one offset keep list order and the text is reproducible.
        std::stable_sort(samples.begin(), samples.end(), compareScanXmlNodesByOffset);
        for (const pugi::xml_node& sample : samples) {
            if (!channel.append_copy(sample))
                return {};
        }
        for (size_t i = 0; i < samples.size(); ++i)
            channel.remove_child(channel.first_child());
        return xpugi::toString(channel, false);
    } catch (...) {
        return {};
    }
}
