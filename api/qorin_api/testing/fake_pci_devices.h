/*
 * Answers PCI enumeration from a list in memory. The constructor makes the object the current
 * device source and keeps the one it displaced, which the destructor puts back. The add methods
 * fill one vector, and each session from open reads that same vector by reference. Devices added
 * after open therefore show up in a session already open, and no session may outlive the fake.
 */
#pragma once

#include "qorin_api/low_level_api/pci_enum/pci_device_source.h"

#include <algorithm>
#include <vector>

namespace qn_testing {

// Stands in for the host's device model (libudev replaces it): a synthetic topology of
// devices a test adds, listed in the order added. Installs itself while it exists.
class FakePciDevices : public IfPciDeviceSource {
public:
    FakePciDevices() : previous_(setPciDeviceSource(this)) {}
    // Nested fakes must end in the reverse order of their construction, or a destroyed one is put
    // back as the source.
    ~FakePciDevices() override { setPciDeviceSource(previous_); }
    FakePciDevices(const FakePciDevices&) = delete;
    FakePciDevices& operator=(const FakePciDevices&) = delete;

    // A PCI device named by its slot name, below `parent` (a syspath, "" for none).
    PciDeviceRecord& addPci(const std::string& syspath, const std::string& slotName, const std::string& vendor,
                            const std::string& device, const std::string& parent)
    {
        PciDeviceRecord record;
        record.syspath = syspath;
        record.sysname = slotName;
        record.slotName = slotName;
        record.attributes = {{"vendor", vendor}, {"device", device}};
        if (!parent.empty())
            record.parent = parent;
        devices_.push_back(record);
        // The reference lasts only until the next add, since growth of the vector may move the
        // records.
        return devices_.back();
    }
    // A board FPGA of the first identity.
    PciDeviceRecord& addBoard(const std::string& syspath, const std::string& slotName, const std::string& parent)
    {
        PciDeviceRecord& record = addPci(syspath, slotName, "0x1172", "0x0de4", parent);
        // Changes the record already in the list, through the reference addPci returned.
        record.attributes["subsystem_vendor"] = "0x1172";
        record.attributes["subsystem_device"] = "0x0004";
        return record;
    }
    PciDeviceRecord& add(PciDeviceRecord record)
    {
        devices_.push_back(std::move(record));
        return devices_.back();
    }

    bool available = true;

    std::unique_ptr<IfPciDeviceSession> open() override
    {
        if (!available)
            return nullptr;
        return std::make_unique<Session>(devices_);
    }

private:
    class Session : public IfPciDeviceSession {
    public:
        explicit Session(const std::vector<PciDeviceRecord>& devices) : devices_(devices) {}
        std::vector<std::string> matching(const SysAttributeMatch& attributes) override
        {
            std::vector<std::string> syspaths;
            for (const PciDeviceRecord& device : devices_) {
                // With no wanted attributes all_of is true and every device matches. Values
                // compare as exact text, so 0x1172 does not match 0X1172, and an absent attribute
                // fails even against an empty wanted value.
                const bool matches = std::all_of(attributes.begin(), attributes.end(), [&](const auto& wanted) {
                    const auto value = device.attributes.find(wanted.first);
                    return value != device.attributes.end() && value->second == wanted.second;
                });
                if (matches)
                    syspaths.push_back(device.syspath);
            }
            return syspaths;
        }
        std::optional<PciDeviceRecord> device(const std::string& syspath) override
        {
            // With a duplicate syspath the first one added wins.
            for (const PciDeviceRecord& device : devices_) {
                if (device.syspath == syspath)
                    return device;
            }
            return std::nullopt;
        }

    private:
        const std::vector<PciDeviceRecord>& devices_;
    };

    IfPciDeviceSource* previous_;
    std::vector<PciDeviceRecord> devices_;
};

} // namespace qn_testing
