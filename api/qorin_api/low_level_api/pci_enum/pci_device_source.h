#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What enumeration reads of one device of the host's device model.
struct PciDeviceRecord {
    std::string syspath;
    std::string sysname;
    std::optional<std::string> slotName; // the property "PCI_SLOT_NAME"
    std::map<std::string, std::string> attributes;
    std::optional<std::string> parent; // syspath of the parent device
};

using SysAttributeMatch = std::vector<std::pair<std::string, std::string>>;

// One open view of the device model (a libudev context).
class IfPciDeviceSession {
public:
    virtual ~IfPciDeviceSession() = default;
    // Syspaths of the devices whose sysfs attributes all match, in the model's list order.
    virtual std::vector<std::string> matching(const SysAttributeMatch& attributes) = 0;
    virtual std::optional<PciDeviceRecord> device(const std::string& syspath) = 0;
};

// The host's device model. libudev by default; tests install synthetic topologies.
class IfPciDeviceSource {
public:
    virtual ~IfPciDeviceSource() = default;
    // Null when no view can be opened.
    virtual std::unique_ptr<IfPciDeviceSession> open() = 0;
};

// Installs a replacement (null: libudev again) and returns the previous one.
IfPciDeviceSource* setPciDeviceSource(IfPciDeviceSource* source);
IfPciDeviceSource& pciDeviceSource();

// Prefix in front of the driver's sysfs class directory ("" = the host's /sys); returns the
// previous one. For tests.
std::string setSysfsRoot(std::string root);
const std::string& sysfsRoot();
