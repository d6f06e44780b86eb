/*
 * Counts the driver's devices and maps their numbers to PCI locations. Both jobs list directory
 * entries through qorinEntries: the count under the class directory, the device number under one
 * device's own directory. BuildPciLocationMap runs the board identities through one session and
 * joins each device's bus and dev with that number.
 */
#include "qorin_api/low_level_api/pci_enum/pci_locations.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/pci_enum/device_instance_info.h"
#include "qorin_api/low_level_api/pci_enum/pci_identities.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Serves both as the name of the directory below a device and as the prefix of the entries; sizeof
// less 1 leaves out the terminator.
constexpr char kNodePrefix[] = "qorin";
constexpr size_t kPathSize = 2048;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Names in the directory that begin with "qorin"; empty when it does not open.
std::vector<std::string> qorinEntries(const char* path, bool* opened)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(path));
    *opened = dir != nullptr;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strncmp(entry->d_name, kNodePrefix, sizeof kNodePrefix - 1) == 0)
            names.emplace_back(entry->d_name);
    }
    return names;
}

void addLocationsFor(IfPciDeviceSession& session, const SysAttributeMatch& identity,
                     std::map<int32_t, PciLocation>& out)
{
    // The location is parsed from sysname, not slotName. If any of the four parts is missing, bus
    // and dev stay -1 and the device is left out.
    for (const std::string& syspath : session.matching(identity)) {
        const auto device = session.device(syspath);
        if (!device)
            continue;
        int32_t domain = -1;
        int32_t bus = -1;
        int32_t dev = -1;
        int32_t func = -1;
        ParseSlotName(device->sysname.c_str(), &domain, &bus, &dev, &func);
        const int32_t deviceNo = GetDeviceNumber(syspath.c_str());
        if (deviceNo != -1 && bus != -1 && dev != -1)
            out.try_emplace(deviceNo, PciLocation {bus, dev, syspath});
    }
}

} // namespace

uint32_t PciCountDevices(int32_t* count)
{
    *count = 0;
    bool opened = false;
    const std::vector<std::string> entries = qorinEntries((sysfsRoot() + "/sys/class/qorin").c_str(), &opened);
    if (!opened)
        return ApiFailed;
    *count = static_cast<int32_t>(entries.size());
    return ApiSuccess;
}

int32_t PciGetDeviceCount()
{
    int32_t count = 0;
    return PciCountDevices(&count) == ApiSuccess ? count : 0;
}

int32_t GetDeviceNumber(const char* sysPath)
{
    char path[kPathSize];
    const int length = std::snprintf(path, sizeof path, "%s/%s", sysPath, kNodePrefix);
    // snprintf returns the length it needed, so 2048 or more means a truncated path, which could
    // name another directory.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path)
        return -1;
    bool opened = false;
    std::vector<std::string> entries = qorinEntries(path, &opened);
    // A directory that does not open gives no entries and ends here too, so opened needs no test
    // of its own.
    if (entries.size() != 1)
        return -1;
    int32_t number = -1;
    // Reads what follows the prefix: "qorin3" gives 3, a bare "qorin" gives -1.
    if (std::sscanf(entries.front().c_str() + sizeof kNodePrefix - 1, "%d", &number) != 1)
        return -1;
    return number;
}

int32_t BuildPciLocationMap(std::map<int32_t, PciLocation>& out)
{
    const std::unique_ptr<IfPciDeviceSession> session = pciDeviceSource().open();
    if (!session)
        return -1;
    // Entries already in the map are kept, as it is not cleared and try_emplace does not
    // overwrite.
    for (const SysAttributeMatch& identity : boardIdentities())
        addLocationsFor(*session, identity, out);
    return 0;
}
