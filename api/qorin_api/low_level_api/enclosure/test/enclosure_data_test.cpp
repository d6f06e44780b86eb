#include "qorin_api/low_level_api/enclosure/enclosure_data.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_enclosure_identification.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace enclosure_data_test {

// An enclosure record that keeps what it was given.
class RecordedEnclosure : public IfEnclosureRecord {
public:
    int GetEncHandle() const override { return handle; }
    void setEncHandle(int newHandle) override { handle = newHandle; }
    void assignFromEnclosureData(const EncIdentData& given) override { data = given; }

    int handle = -7;
    std::optional<EncIdentData> data;
};

EncIdentData readData(int32_t serial, uint32_t identity)
{
    EncIdentData data;
    data.serialNumber = serial;
    data.identityCode = identity;
    data.locationBus = 4;
    data.locationDev = 0;
    return data;
}

TEST(GetSingleEnclosureData, UsesDataReadFromAController)
{
    struct Case {
        std::optional<EncIdentData> stored;
        int32_t result;
        bool assigned;
    };
    EncIdentData notFromController = readData(3, 0x100);
    notFromController.locationDev = -1;
    const Case cases[] = {
        {readData(11, 0x100), ERR_NONE, true},
        {readData(12, EncIdentData::kUnrecognisedIdentity), ERR_NONE, true},
        {notFromController, ERR_INTERNAL_ERROR, false},
        {std::nullopt, ERR_INTERNAL_ERROR, false},
    };
    for (const Case& c : cases) {
        qn_testing::FakeEnclosureIdentification identification;
        if (c.stored)
            identification.dataOf[2] = *c.stored;
        RecordedEnclosure enclosure;
        enclosure.handle = 2;
        EXPECT_EQ(GetSingleEnclosureData(&enclosure), c.result);
        ASSERT_EQ(enclosure.data.has_value(), c.assigned);
        if (c.assigned) {
            EXPECT_EQ(enclosure.data->serialNumber, c.stored->serialNumber);
        }
    }
    qn_testing::FakeEnclosureIdentification identification;
    EXPECT_EQ(GetSingleEnclosureData(nullptr), ERR_PARAM_INVALID);
}

TEST(GetEnclosuresData, ReadsEveryEnclosureByItsIndex)
{
    qn_testing::FakeEnclosureIdentification identification;
    identification.dataOf[0] = readData(100, 0x100);
    identification.dataOf[1] = readData(101, 0x100);
    std::array<RecordedEnclosure, 64> records;
    std::array<IfEnclosureRecord*, 64> enclosures {};
    for (size_t index = 0; index < records.size(); ++index)
        enclosures[index] = &records[index];

    EXPECT_EQ(_GetEnclosuresData(enclosures), 0);
    for (size_t index = 0; index < records.size(); ++index) {
        EXPECT_EQ(records[index].handle, static_cast<int>(index));
        EXPECT_EQ(records[index].data.has_value(), index < 2) << index;
    }
    EXPECT_EQ(records[1].data->serialNumber, 101);
    EXPECT_EQ(_GetEnclosuresData({}), 0);
}

TEST(EncPassThrough, ReachesTheIdentification)
{
    qn_testing::FakeEnclosureIdentification identification;
    identification.answer = 3;
    EncIdentData data = readData(5, 0x100);
    EXPECT_EQ(EncWriteEnclosureData(6, &data), 3);
    EXPECT_EQ(identification.dataOf.at(6).serialNumber, 5);
    int32_t found = 0;
    EXPECT_EQ(EncScanEnclosures(&found, nullptr, 0), 3);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(EncInitHook(), nullptr);
}

TEST(EncPassThrough, WithoutIdentificationRaises)
{
    int32_t found = 0;
    EXPECT_THROW(EncScanEnclosures(&found, nullptr, 0), std::runtime_error);
}

} // namespace enclosure_data_test
