// The firmware listing and the "FWUpdate" values, on board 0 with the legacy FPGA on recorded
// registers and an archive of two images. The listing is only read: "FWCheck" answers a
// "Firmware" document with the installed revision and a code that agrees with the latest one,
// "FileList" lists exactly the listed file names, "FWRevision" the Histories of one line. An
// update streams one of the archive's images or a file below the library's directory, or
// nothing; the board's EEPROM documents change only after an image was written, and no
// extracted copy is left behind.
//
// Input: byte 0 the installed revision and whether the rest after the value is an image, then
// the "FWUpdate" value, a zero byte and the listing (the harness's own listing when there is no
// zero byte) or the image "image.bin" beside the library.

#include "fuzz_target.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"
#include "qorin_api/top_level_api/services/firmware/firmware_update.h"
#include "qorin_api/top_level_api/services/firmware/test/firmware_test_env.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fuzz_firmware {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr char kListing[] = R"(<FirmwareListing>
  <KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type><BaseVersion>0</BaseVersion>
    <FWRevision>10</FWRevision>
    <History FWRevision="10"><FileName>fpga/old.bin</FileName><EstimatedUpdateTime>2.5</EstimatedUpdateTime></History>
    <History FWRevision="12"><FileName>fpga\new.bin</FileName>
      <Replace Target="__API_XML/BoardInfo/SelfCal"><Date>2026-12-18</Date></Replace>
    </History>
  </KEY>
</FirmwareListing>)";

// Every image sums to 6, which the checksum register answers.
const std::map<std::string, std::string> kImages {
    {"firmware/fpga/old.bin", std::string("\x01\x05", 2)},
    {"firmware/fpga/new.bin", std::string("\x01\x02\x03", 3)},
};

// What the legacy updater streams of an image: all bytes but the first, then 0xFF.
Bytes streamOf(const std::string& image)
{
    Bytes bytes(image.begin() + 1, image.end());
    bytes.push_back(0xFF);
    return bytes;
}

bool isLeftover(const fs::path& dir)
{
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            return true;
    return false;
}

std::vector<std::string> listedFiles(const pugi::xml_document& listing)
{
    std::vector<std::string> files;
    for (const pugi::xml_node key : listing.document_element().children("KEY"))
        for (const pugi::xml_node history : key.children("History"))
            if (const pugi::xml_node name = history.child("FileName"))
                files.push_back(xpugi::getNodeText(name));
    return files;
}

class Bench {
public:
    Bench(const std::string& listing, uint32_t installed) : env(listing, kImages)
    {
        env.record().DrvHandle = &handle_;
        env.record().BoardFWRevision = installed;
        device.setResults("registerRead", {6});
        auto base = std::make_shared<pugi::xml_document>();
        base->load_string("<BaseEEProm><BoardInfo><SelfCal Old='1'/></BoardInfo></BaseEEProm>");
        QorinBoardMgr::instance()->getBoard(0)->setBaseEepromXml(base, 4);
    }

    std::string baseDocument() const
    {
        return xpugi::toString(*QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml(), false);
    }

    firmware_test::FirmwareEnvironment env;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;

private:
    int handle_ = 0;
};

void checkListing(Bench& bench, uint32_t installed)
{
    for (const char* target : {"Base", "mcu", "Con"}) {
        std::string text;
        const int result = CheckFirmware(0, target, text);
        pugi::xml_document answer;
        FUZZ_CHECK(answer.load_string(text.c_str()));
        const pugi::xml_node firmware = answer.child("Firmware");
        FUZZ_CHECK(firmware);
        const std::string shown = firmware.child_value("InstalledVersion");
        const auto mcu = static_cast<uint32_t>(bench.env.record().m_mcu_fw_version);
        const std::string expected = target[0] == 'B' ? fmt::format("{:04X}", installed)
                                     : target[0] == 'm' ? fmt::format("{:08X}", mcu)
                                                        : std::string();
        FUZZ_CHECK(shown == expected);
        if (!firmware.child("LatestVersion")) {
            FUZZ_CHECK(result != 0 && result != WARNING_INSTALLED_OLDER && result != WARNING_INSTALLED_NEWER);
            continue;
        }
        const uint32_t latest = std::stoul(firmware.child_value("LatestVersion"), nullptr, 16);
        const uint32_t mine = target[0] == 'B' ? installed : mcu;
        FUZZ_CHECK(result == (mine < latest ? WARNING_INSTALLED_OLDER : mine > latest ? WARNING_INSTALLED_NEWER : 0));
    }

    const auto listing = DocumentCache::firmwareListing();
    pugi::xml_document list;
    if (BuildFirmwareFileList(list) == 0) {
        std::vector<std::string> files;
        for (const pugi::xml_node file : list.child("FileList").children("File"))
            files.push_back(file.child_value());
        FUZZ_CHECK(listing && files == listedFiles(*listing));
    } else {
        FUZZ_CHECK(!listing);
    }

    std::string histories;
    if (GetFirmwareRevisions_Str({0, 0, "BoardId", "boardid"}, {61, 0, "Base", "base"}, "FWRevision", histories) == 0) {
        pugi::xml_document answer;
        FUZZ_CHECK(answer.load_string(histories.c_str()));
        for (const pugi::xml_node child : answer.child("Histories").children())
            FUZZ_CHECK(std::string(child.name()) == "History");
    }
}

// The bytes streamed are those of the image, once for every attempt the write took.
bool isStreamOf(const Bytes& streamed, const std::string& image)
{
    const Bytes once = streamOf(image);
    if (streamed.empty() || streamed.size() % once.size() != 0)
        return false;
    for (size_t n = 0; n < streamed.size(); ++n)
        if (streamed[n] != once[n % once.size()])
            return false;
    return true;
}

// Whether a History of the listing the library read holds a Replace entry.
bool historyReplaces()
{
    const auto listing = DocumentCache::firmwareListing();
    if (!listing)
        return false;
    for (const pugi::xml_node key : listing->document_element().children("KEY"))
        for (const pugi::xml_node history : key.children("History"))
            if (history.child("Replace"))
                return true;
    return false;
}

void checkUpdate(Bench& bench, const std::string& value, const std::string& image)
{
    const std::string before = bench.baseDocument();
    bench.device.clear();
    const int result = SetFirmwareUpdate_Str({0, 0, "BoardId", "boardid"}, {61, 0, "Base", "base"}, "FWUpdate", value);
    const Bytes streamed = firmware_test::streamedBytes(bench.device);
    FUZZ_CHECK(!isLeftover(bench.env.dir / "tmp"));
    if (streamed.empty()) {
        FUZZ_CHECK(bench.baseDocument() == before);
        return;
    }
    // A refused value streams nothing; once an image is written, a listed History's Replace
    // entries are applied and may answer any code of their own.
    FUZZ_CHECK((result != ERR_PARAM_INVALID && result != ERR_BOARD_NOT_FOUND) || historyReplaces());
    for (const auto& [name, archived] : kImages)
        if (streamOf(archived) == streamed)
            return;
    // Not an image of the archive: a file the value names below the library's directory.
    FUZZ_CHECK(!value.empty());
    std::error_code error;
    const fs::path file = value.front() == '/' ? fs::path(value) : bench.env.dir / "lib" / value;
    const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
    const fs::path library = fs::weakly_canonical(bench.env.dir / "lib", error);
    FUZZ_CHECK(!error && parent.string().rfind(library.string(), 0) == 0);
    if (fs::weakly_canonical(file, error) == library / "image.bin")
        FUZZ_CHECK(isStreamOf(streamed, image));
}

} // namespace fuzz_firmware

QN_FUZZ_TARGET(firmware)
{
    using namespace fuzz_firmware;
    if (size < 1)
        return 0;
    const uint32_t installed = 0x08 + (data[0] & 0x0F);
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const size_t split = rest.find('\0');
    const std::string value(rest.substr(0, split));
    const std::string after(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    const bool withImage = (data[0] & 0x10) != 0;
    const std::string listing = withImage || split == std::string_view::npos ? std::string(kListing) : after;
    const std::string image = withImage ? after : std::string("\x01\x05", 2);
    Bench bench(listing, installed);
    bench.env.dir.write("lib/image.bin", image);
    checkListing(bench, installed);
    checkUpdate(bench, value, image);
    return 0;
}
