// The line the enclosure-access tool prints for an enclosure bridge, read into the enclosure's
// identification record: a line that is no hexadecimal word text leaves the identification
// list empty; a record that was read is one of the bridge it came through, every encoder takes
// it, and once written back into an image it reads back the same, again and again.
//
// Input: the tool's output.

#include "fuzz_target.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/testing/fake_pci_devices.h"
#include "testing/temp_dir.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz_enclosure_tool {

// Answers a read with the content of "out" beside it.
constexpr const char* kTool = "#!/bin/sh\ncat \"$(dirname \"$0\")/out\"\n";

// The tool in a directory of its own and one bridge of the first version on bus 3, for the
// process; the tool's answer is written for each input, and the tool is searched for there
// while the input is read.
class ToolBench {
public:
    ToolBench()
    {
        const std::filesystem::path tool = dir.write("bin/kalo_enclosure_access", kTool);
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        devices.addPci("/sys/port3", "0000:00:01.0", "0x8086", "0x1234", "");
        devices.addPci("/sys/bridge3", "0000:03:00.0", "0x12d8", "0xe110", "/sys/port3");
    }

    qn_testing::TempDir dir;
    qn_testing::FakePciDevices devices;
};

bool sameRecord(const EncIdentData& a, const EncIdentData& b)
{
    return a.type == b.type && a.version == b.version && a.identityCode == b.identityCode &&
           a.secondIdentityWord == b.secondIdentityWord && a.serialNumber == b.serialNumber &&
           a.userData == b.userData && a.options == b.options;
}

// The record written into an image and read from it again.
EncIdentData rewritten(const EncIdentData& record)
{
    EncIdentImage image;
    FUZZ_CHECK(encodeEncIdentImage(&record, &image) == 0);
    EncIdentData again;
    again.imageSize = record.imageSize;
    FUZZ_CHECK(decodeEncIdentImage(&image, &again) == 0);
    return again;
}

} // namespace fuzz_enclosure_tool

QN_FUZZ_TARGET(enclosure_tool)
{
    using namespace fuzz_enclosure_tool;
    static const ToolBench bench;
    bench.dir.write("bin/out", std::string(fuzz::textOf(data, size)));
    const std::vector<std::string> previous = setEncIdentToolDirectories({(bench.dir / "bin").string()});

    int count = -1;
    const int result = EncIdentRead(count, nullptr, 0);
    setEncIdentToolDirectories(previous);
    EncIdentData record;
    if (result != 0) {
        FUZZ_CHECK(result == 6);
        FUZZ_CHECK(count == -1 && EncIdentGetData(0, &record) == 2);
        return 0;
    }
    FUZZ_CHECK(count == 1 && EncIdentGetData(0, &record) == 0);
    FUZZ_CHECK(record.imageSize == 256);
    // The tool's first line; an empty one leaves the record unread.
    std::string line(fuzz::textOf(data, size).substr(0, fuzz::textOf(data, size).find('\n')));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line.find('\0') == 0) {
        FUZZ_CHECK(record.locationBus == -1 && record.identityCode == EncIdentData::kUnrecognisedIdentity);
        return 0;
    }
    FUZZ_CHECK(record.locationBus == 3 && record.locationDev == 0);
    if (record.identityCode == EncIdentData::kUnrecognisedIdentity && record.type == -1)
        return 0;
    // What was read, the encoder of the stored images takes as it is.
    std::array<uint8_t, 2 * kEncIdentWords> bytes {};
    FUZZ_CHECK(EncIdentEncode(record, bytes.data(), bytes.size()) == 0);
    // The layouts of version 1 let the serial number overwrite an option word: one round
    // settles the record.
    const EncIdentData settled = rewritten(record);
    FUZZ_CHECK(sameRecord(rewritten(settled), settled));
    return 0;
}
