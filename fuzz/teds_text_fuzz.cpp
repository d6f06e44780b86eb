// The TEDS text properties of an analog input on a sensor kept in memory: "TedsMem<n>" answers
// one word as upper-case hexadecimal; writing that answer back leaves the image as it was, and
// writing a word changes those bytes alone, so that reading it again answers the text written;
// a refused write touches nothing. "TedsType" answers the sixteen digits of the ROM code. A
// chain selector that is taken reads back as set, and an initialisation through it writes at
// most the one chain member it picks.
//
// Input: byte 0 picks the property and the sensor's chip, the rest is the item text, a zero
// byte, and the value text.

#include "fuzz_target.h"
#include "scoped_boards.h"
#include "shipped_listing.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_text_handlers.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_text_handlers.h"
#include "qorin_api/top_level_api/channels/teds_props/test/teds_ex_fixture.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_teds_text {

using Image = std::vector<teds::rompagedata_t>;

// Sensors on one line whose identification gives the first one's ROM code.
class SensorLine : public teds_ex_test::ChainTedsAccess {
public:
    int32_t identifyTEDS(teds::IfTEDSData& data, int, int) override
    {
        data.assignFrom(*members.front());
        return 0;
    }
};

// A sensor of the chip type whose bytes count up from the seed over all regions.
std::shared_ptr<teds::TEDSData> sensor(teds::TEDSChipType chip, uint8_t seed)
{
    auto data = std::make_shared<teds::TEDSData>();
    data->setTEDSType(chip);
    data->setSerialNumber(0x0102030405ULL + seed);
    data->setROMCode({0x14, seed, 2, 3, 4, 5, 6, 0xA5});
    uint8_t next = seed;
    for (uint32_t region = 0; region < data->getMemoryRegionCount(); ++region) {
        teds::rompagedata_t bytes(data->getMemoryRegionSize(region));
        for (uint8_t& byte : bytes)
            byte = next++;
        data->setMemoryData(region, bytes);
    }
    return data;
}

Image imageOf(const teds::IfTEDSData& data)
{
    Image image;
    for (uint32_t region = 0; region < data.getMemoryRegionCount(); ++region)
        image.push_back(data.hasMemoryData(region) ? data.getMemoryData(region) : teds::rompagedata_t {});
    return image;
}

size_t bytesDiffering(const Image& a, const Image& b)
{
    size_t count = 0;
    for (size_t region = 0; region < a.size(); ++region)
        for (size_t n = 0; n < a[region].size(); ++n)
            count += a[region][n] != b[region][n] ? 1 : 0;
    return count;
}

bool isUpperHex(const std::string& text)
{
    return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) != 0 || (c >= 'A' && c <= 'F');
           });
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Board 0, open, with the access; the board manager lives while it does.
class Bench {
public:
    explicit Bench(std::shared_ptr<SensorLine> access) : access_(std::move(access))
    {
        boards_.record(0).m_opened = 1;
        boards_.record(0).m_acq_prop_used = 1;
        boards_.record(0).m_channel_counts.ai = 4;
        BackendFactories factories;
        factories.tedsHWAccess = [access = access_](int) { return access; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        fuzz::ScopedBoards::board(0).setBackends(backends);
    }

private:
    fuzz::ScopedBoards boards_ {1};
    std::shared_ptr<SensorLine> access_;
};

const TargetPart kBoard {0, 0, "BoardId", "boardid"};
const TargetPart kChannel {2, 1, "AI", "ai"};

void checkMemory(SensorLine& access, const std::string& item, const std::string& value)
{
    const Image before = imageOf(*access.members.front());
    std::string word = "kept";
    const int32_t read = GetTEDSTedsMem_Str(kBoard, kChannel, item, word);
    FUZZ_CHECK(read == 0 || read == ERROR_TEDS_ADDRESS || read == ERROR_TEDS_DATA_INVALID);
    FUZZ_CHECK(read == 0 ? !word.empty() && isUpperHex(word) : word.empty());

    const int32_t set = SetTEDSTedsMem_Str(kBoard, kChannel, item, value);
    if (value.empty() || set != 0) {
        FUZZ_CHECK(access.writes.empty() || set == ERROR_TEDS_ADDRESS);
        return;
    }
    // Taken: the word exists and the value is as long as it.
    FUZZ_CHECK(read == 0 && value.size() == word.size());
    FUZZ_CHECK(access.writes.size() == 1);
    const Image after = imageOf(*access.writes.front());
    FUZZ_CHECK(bytesDiffering(before, after) <= word.size() / 2);

    access.members.front() = access.writes.front();
    std::string again;
    FUZZ_CHECK(GetTEDSTedsMem_Str(kBoard, kChannel, item, again) == 0);
    FUZZ_CHECK(again == upper(value));

    // The word read written back changes nothing.
    access.writes.clear();
    FUZZ_CHECK(SetTEDSTedsMem_Str(kBoard, kChannel, item, word) == 0);
    FUZZ_CHECK(bytesDiffering(before, imageOf(*access.writes.front())) == 0);
}

void checkType(SensorLine& access)
{
    std::string rom;
    FUZZ_CHECK(GetTEDSTedsType_Str(kBoard, kChannel, "TedsType", rom) == 0);
    FUZZ_CHECK(rom.size() == 16 && isUpperHex(rom));
    FUZZ_CHECK(SetTEDSTedsType_Str(0, 1, rom) == ERROR_TEDS_WRITE_SUPPORT);
    FUZZ_CHECK(access.writes.empty());
}

void checkSelector(SensorLine& access, const std::string& selector, const std::string& value)
{
    const int32_t set = SetTEDSChainSelector_Str(kBoard, kChannel, "tedschainselector", selector);
    std::string stored = "kept";
    FUZZ_CHECK(GetTEDSChainSelector_Str(kBoard, kChannel, "tedschainselector", stored) == 0);
    FUZZ_CHECK(set == 0 ? stored == selector : set == ERR_PARAM_INVALID && stored.empty());

    const int32_t init = SetTEDSInitEx_Str(kBoard, kChannel, "tedsinitex", value);
    FUZZ_CHECK(access.writes.size() <= 1);
    if (access.writes.empty())
        return;
    FUZZ_CHECK(init == 0);
    const auto& member = access.writes.front();
    FUZZ_CHECK(std::any_of(access.members.begin(), access.members.end(), [&](const auto& sensor) {
        return sensor->getSerialNumber() == member->getSerialNumber() && sensor->getROMCode() == member->getROMCode();
    }));
    // Without a selector only a line of one sensor is initialised.
    FUZZ_CHECK(!stored.empty() || access.members.size() == 1);
}

} // namespace fuzz_teds_text

QN_FUZZ_TARGET(teds_text)
{
    using namespace fuzz_teds_text;
    if (size < 1)
        return 0;
    static constexpr teds::TEDSChipType kChips[] = {teds::kChipDS2431,   teds::kChipDS2433, teds::kChipDS2430A,
                                                    teds::kChipDS28EC20, teds::kChipDS2432, teds::kChipDS2406};
    const teds::TEDSChipType chip = kChips[(data[0] >> 2) % std::size(kChips)];
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const size_t split = rest.find('\0');
    const std::string item(rest.substr(0, split));
    const std::string value(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

    auto access = std::make_shared<SensorLine>();
    access->members.push_back(sensor(chip, 0));
    const Bench bench(access);
    // The initialisation looks a value up among the keys of the TEDS listing first.
    const fuzz::ShippedListing listing;
    switch (data[0] & 3) {
    case 0:
        checkMemory(*access, item, value);
        break;
    case 1:
        checkType(*access);
        break;
    default: {
        // The chain document is written through the shipped templates, loaded once.
        static const qn_testing::ScopedTedsTemplates* const templates = new qn_testing::ScopedTedsTemplates;
        (void)templates;
        // A line of one or two sensors.
        if ((data[0] & 1) != 0)
            access->members.push_back(sensor(chip, 0x40));
        checkSelector(*access, item, value);
        break;
    }
    }
    return 0;
}
