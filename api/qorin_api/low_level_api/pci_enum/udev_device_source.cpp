#include "qorin_api/low_level_api/pci_enum/pci_device_source.h"

#include <libudev.h>

#include <atomic>

namespace {

const char* const kReadAttributes[] = {"vendor", "device", "subsystem_vendor", "subsystem_device"};

class UdevSession : public IfPciDeviceSession {
public:
    explicit UdevSession(udev* context) : context_(context) {}
    ~UdevSession() override { udev_unref(context_); }
    UdevSession(const UdevSession&) = delete;
    UdevSession& operator=(const UdevSession&) = delete;

    std::vector<std::string> matching(const SysAttributeMatch& attributes) override
    {
        std::vector<std::string> syspaths;
        udev_enumerate* enumeration = udev_enumerate_new(context_);
        if (enumeration == nullptr)
            return syspaths;
        for (const auto& [name, value] : attributes)
            udev_enumerate_add_match_sysattr(enumeration, name.c_str(), value.c_str());
        udev_enumerate_scan_devices(enumeration);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
            syspaths.emplace_back(udev_list_entry_get_name(entry));
        udev_enumerate_unref(enumeration);
        return syspaths;
    }

    std::optional<PciDeviceRecord> device(const std::string& syspath) override
    {
        udev_device* found = udev_device_new_from_syspath(context_, syspath.c_str());
        if (found == nullptr)
            return std::nullopt;
        PciDeviceRecord record;
        record.syspath = syspath;
        if (const char* name = udev_device_get_sysname(found))
            record.sysname = name;
        if (const char* slot = udev_device_get_property_value(found, "PCI_SLOT_NAME"))
            record.slotName = slot;
        for (const char* attribute : kReadAttributes) {
            if (const char* value = udev_device_get_sysattr_value(found, attribute))
                record.attributes[attribute] = value;
        }
        // The parent belongs to the device and goes with it.
        if (udev_device* parent = udev_device_get_parent(found)) {
            if (const char* path = udev_device_get_syspath(parent))
                record.parent = path;
        }
        udev_device_unref(found);
        return record;
    }

private:
    udev* context_;
};

class UdevSource : public IfPciDeviceSource {
public:
    std::unique_ptr<IfPciDeviceSession> open() override
    {
        udev* context = udev_new();
        if (context == nullptr)
            return nullptr;
        return std::make_unique<UdevSession>(context);
    }
};

std::atomic<IfPciDeviceSource*> installed {nullptr};
std::string root;

} // namespace

IfPciDeviceSource* setPciDeviceSource(IfPciDeviceSource* source)
{
    return installed.exchange(source);
}

IfPciDeviceSource& pciDeviceSource()
{
    static UdevSource udevSource;
    IfPciDeviceSource* source = installed.load();
    return source != nullptr ? *source : udevSource;
}

std::string setSysfsRoot(std::string newRoot)
{
    std::swap(root, newRoot);
    return newRoot;
}

const std::string& sysfsRoot()
{
    return root;
}
