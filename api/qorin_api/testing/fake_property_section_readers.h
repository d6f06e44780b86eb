#pragma once

#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"

#include <fmt/core.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the CNT, DIO, CAN, CAN-FD and UART channel element handlers and the
// signal-source readers of the channel property XML (their real readers replace it): records
// each call as "<reader> <element name>" (channels: "channel <type> <number> <element name>")
// and answers a scripted result per reader name (0 otherwise). Installs itself while it exists.
class FakePropertySectionReaders : public IfPropertySectionReaders {
public:
    FakePropertySectionReaders() : previous_(setPropertySectionReaders(this)) {}
    ~FakePropertySectionReaders() override { setPropertySectionReaders(previous_); }
    FakePropertySectionReaders(const FakePropertySectionReaders&) = delete;
    FakePropertySectionReaders& operator=(const FakePropertySectionReaders&) = delete;

    void setResult(const std::string& reader, int result) { results_[reader] = result; }
    std::vector<std::string> calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

    int signalSources(pugi::xml_node node, Prop::Board*, int) override { return record("signalsources", node); }
    int constSignalSources(pugi::xml_node node, Prop::Board*, int) override { return record("constsources", node); }
    int fgenProperties(pugi::xml_node node, Prop::Board*, int) override { return record("fgen", node); }
    int channelElements(PropChannelType type, pugi::xml_node node, Prop::Board*, int nChannelNo) override
    {
        return record("channel", node, fmt::format(" {} {}", static_cast<int>(type), nChannelNo));
    }

private:
    int record(const std::string& reader, const pugi::xml_node& node, const std::string& detail = "")
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(reader + detail + " " + node.name());
        const auto found = results_.find(reader);
        return found == results_.end() ? 0 : found->second;
    }

    IfPropertySectionReaders* previous_;
    std::map<std::string, int> results_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

} // namespace qn_testing
