#include "qorin_api/low_level_api/tirvo/tirvo_device.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/tirvo/tirvo_status.h"
#include "qorin_api/low_level_api/unix/device_node_system.h"

#include <dirent.h>
#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr char kDevicePrefix[] = "tirvo";
constexpr size_t kNodeNameSize = 32;

std::string& sysfsRoot()
{
    static std::string root;
    return root;
}

} // namespace

void setTirvoSysfsRoot(std::string root)
{
    sysfsRoot() = std::move(root);
}

uint32_t TirvoGetBaseModel()
{
    const char* text = std::getenv("KALO_BASE_MODEL");
    if (text == nullptr)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '-' || *text == '+') // not a number; strtoul would take the sign
        return 0;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
}

uint32_t TirvoCountDevices(int* count)
{
    *count = 0;
    const std::string directory = sysfsRoot() + "/sys/class/tirvo";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir)
        return TWApiFailed;
    while (const dirent* entry = readdir(dir.get())) {
        if (std::strncmp(entry->d_name, kDevicePrefix, sizeof kDevicePrefix - 1) == 0)
            ++*count;
    }
    return TWApiSuccess;
}

int TirvoGetDeviceCount()
{
    if (TirvoGetBaseModel() != 0)
        return 1;
    int count = 0;
    return TirvoCountDevices(&count) == TWApiSuccess ? count : 0;
}

bool TirvoInitBoardTable(int count)
{
    for (int i = 0; i < count; ++i) {
        QorinDeviceRecord* record = deviceRecord(i);
        if (record == nullptr)
            break;
        record->m_device_no = static_cast<uint32_t>(i);
        record->DrvHandle = nullptr;
        record->m_driver_name[0] = '\0';
        record->m_open_optional = 1;
        record->m_model_default_eeprom = 1;
        if (const uint32_t baseModel = TirvoGetBaseModel(); baseModel != 0)
            record->m_board_type = static_cast<int32_t>(baseModel);
        record->m_segment_no = -1; // no internal segment
        record->m_slot_no = i + 2;
    }
    return true;
}

int64_t TirvoOpenDevice(int deviceNo)
{
    char node[kNodeNameSize];
    std::snprintf(node, sizeof node, "/dev/tirvo%d", deviceNo);
    return deviceNodeSystem().open(node, O_RDWR);
}

void TirvoCloseDevice(int64_t handle)
{
    if (TirvoIsValidHandle(handle))
        deviceNodeSystem().close(static_cast<int>(handle));
}

bool TirvoIsValidHandle(int64_t handle)
{
    return handle != -1;
}

const char* TirvoErrorText(char* buffer, size_t size)
{
    return strerror_r(errno, buffer, size);
}
