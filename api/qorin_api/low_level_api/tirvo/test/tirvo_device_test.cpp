#include "qorin_api/low_level_api/tirvo/tirvo_device.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace tirvo_device_test {

// Sets "KALO_BASE_MODEL" (or unsets it) for one test and restores what was there.
class ScopedBaseModel {
public:
    explicit ScopedBaseModel(const char* value)
    {
        if (const char* old = std::getenv(kName))
            saved_ = old;
        if (value != nullptr)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~ScopedBaseModel()
    {
        if (saved_)
            setenv(kName, saved_->c_str(), 1);
        else
            unsetenv(kName);
    }

private:
    static constexpr const char* kName = "KALO_BASE_MODEL";
    std::optional<std::string> saved_;
};

// The class directory under a temporary root.
class TirvoEnumeration : public ::testing::Test {
protected:
    TirvoEnumeration() { setTirvoSysfsRoot(root.path().string()); }
    ~TirvoEnumeration() override { setTirvoSysfsRoot(""); }

    void addEntries(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            root.write(std::string("sys/class/tirvo/") + name + "/dev", "");
    }

    qn_testing::TempDir root;
};

TEST_F(TirvoEnumeration, BaseModelFromTheEnvironment)
{
    const struct {
        const char* text;
        uint32_t model;
    } rows[] = {
        {"40000000", 0x40000000}, {"0x40000000", 0x40000000}, {"  1aZ", 0x1A}, {"0", 0}, {"xyz", 0}, {"", 0},
        {"-1", 0},                {nullptr, 0},
    };
    for (const auto& row : rows) {
        ScopedBaseModel model(row.text);
        EXPECT_EQ(TirvoGetBaseModel(), row.model) << (row.text ? row.text : "unset");
    }
}

TEST_F(TirvoEnumeration, ANonZeroBaseModelIsOneDeviceWhateverTheDirectory)
{
    ScopedBaseModel model("40000000");
    int count = 9;
    EXPECT_EQ(TirvoCountDevices(&count), ApiFailed); // no directory at all
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TirvoGetDeviceCount(), 1);
    addEntries({"tirvo0", "tirvo1", "tirvo2"});
    EXPECT_EQ(TirvoGetDeviceCount(), 1);
}

TEST_F(TirvoEnumeration, EntriesBeginningWithTheFamilyNameCount)
{
    addEntries({"tirvo0", "tirvo1", "mytirvo", "tirv"});
    for (const char* text : {"0", "xyz"}) {
        ScopedBaseModel model(text);
        int count = 0;
        EXPECT_EQ(TirvoCountDevices(&count), ApiSuccess);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(TirvoGetDeviceCount(), 2) << text;
    }
}

TEST_F(TirvoEnumeration, MissingDirectoryCountsNoDevice)
{
    ScopedBaseModel model(nullptr);
    EXPECT_EQ(TirvoGetDeviceCount(), 0);
}

TEST(TirvoInitBoardTable, RecordsTakeSlotsFromTwoOn)
{
    qn_testing::ScopedDeviceTable table;
    table.record(1).DrvHandle = &table;
    std::strcpy(table.record(1).m_driver_name, "QorinPxi");
    table.record(2).m_board_type = 0x1234;
    table.record(3).m_slot_no = 77;
    {
        ScopedBaseModel model(nullptr);
        EXPECT_TRUE(TirvoInitBoardTable(3));
    }
    for (int i = 0; i < 3; ++i) {
        const QorinDeviceRecord& record = table.record(i);
        EXPECT_EQ(record.m_device_no, static_cast<uint32_t>(i));
        EXPECT_EQ(record.m_slot_no, i + 2);
        EXPECT_EQ(record.m_segment_no, -1);
        EXPECT_EQ(record.DrvHandle, nullptr);
        EXPECT_STREQ(record.m_driver_name, "");
        EXPECT_EQ(record.m_open_optional, 1);
        EXPECT_EQ(record.m_model_default_eeprom, 1);
    }
    EXPECT_EQ(table.record(2).m_board_type, 0x1234); // no base model: left as it was
    EXPECT_EQ(table.record(3).m_slot_no, 77);

    ScopedBaseModel model("40000000");
    EXPECT_TRUE(TirvoInitBoardTable(2));
    EXPECT_EQ(table.record(1).m_board_type, kTirvoBaseModel);
    EXPECT_TRUE(TirvoInitBoardTable(kDeviceTableSize + 5)); // records beyond the table are not there
}

TEST(TirvoDeviceNode, OpenedThroughTheDeviceFunctions)
{
    qn_testing::FakeBoardDriver driver("/dev/tirvo", qn_testing::tirvoDriverRequests());
    driver.addNode(3);
    driver.addNode(4, false);
    const int savedMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    void* handle = nullptr;
    EXPECT_EQ(DevDeviceOpen(3, "TIRVO", &handle), ApiSuccess);
    const int fd = qn_testing::FakeBoardDriver::fdOf(3);
    EXPECT_EQ(handle, reinterpret_cast<void*>(intptr_t {fd}));
    EXPECT_TRUE(driver.isOpen(fd));
    EXPECT_EQ(DevGetDeviceFd(fd), fd);

    void* refused = &driver;
    EXPECT_EQ(DevDeviceOpen(4, "TIRVO", &refused), ApiInvalidDeviceInfo);
    EXPECT_EQ(refused, &driver);

    EXPECT_EQ(DevDeviceClose(handle), ApiSuccess);
    EXPECT_FALSE(driver.isOpen(fd));
    EXPECT_EQ(DevDeviceClose(reinterpret_cast<void*>(intptr_t {-1})), ApiSuccess);
    DevSetBackendMode(savedMode);

    char text[64] = {};
    errno = ENOENT;
    EXPECT_STREQ(TirvoErrorText(text, sizeof text), "No such file or directory");
}

} // namespace tirvo_device_test
