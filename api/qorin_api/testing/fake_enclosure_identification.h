#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <map>

namespace qn_testing {

// Stands in for the enclosure identification of the board and enclosure model (its EEPROM
// reading and image format replace it): data per enclosure number as a scan would have read
// it; decoding gives `decoded`; the other operations answer `answer`. Installs itself while it
// exists.
class FakeEnclosureIdentification : public IfEnclosureIdentification {
public:
    FakeEnclosureIdentification() : previous_(setEnclosureIdentification(this)) {}
    ~FakeEnclosureIdentification() override { setEnclosureIdentification(previous_); }
    FakeEnclosureIdentification(const FakeEnclosureIdentification&) = delete;
    FakeEnclosureIdentification& operator=(const FakeEnclosureIdentification&) = delete;

    int scanEnclosures(int32_t* found, const void*, int64_t) override
    {
        *found = dataOf.empty() ? 0 : 1;
        return answer;
    }
    void* initHook() override { return nullptr; }
    int getEnclosureData(int encNo, EncIdentData* data) override
    {
        const auto found = dataOf.find(encNo);
        if (found == dataOf.end())
            return 1;
        *data = found->second;
        return 0;
    }
    int writeEnclosureData(uint64_t index, EncIdentData* data) override
    {
        dataOf[static_cast<int>(index)] = *data;
        return answer;
    }
    int encodeEnclosureData(uint64_t, EncIdentData*, void*, uint64_t) override { return answer; }
    int decodeEnclosureData(const uint16_t*, uint64_t wordCount, EncIdentData* out) override
    {
        decodedWordCount = wordCount;
        if (answer == 0)
            *out = decoded;
        return answer;
    }

    std::map<int, EncIdentData> dataOf;
    EncIdentData decoded;
    uint64_t decodedWordCount = 0;
    int answer = 0;

private:
    IfEnclosureIdentification* previous_;
};

} // namespace qn_testing
