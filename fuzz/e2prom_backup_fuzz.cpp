// The backup file of a damaged connector EEPROM, as it lies in the backup directory: the board
// gets the document the file holds, exactly, or none when the file is not a document; and the
// document it gets survives the round trip through an EEPROM image unchanged.

#include "data_directories.h"
#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "xml_wrapper/xpugi_document.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz_e2prom_backup {

constexpr const char* kSerial = "0012ab7f";

std::filesystem::path backupFile()
{
    fuzz::dataDirectories();
    std::string dir;
    uni::getBackupDirectory(dir);
    ::chmod(dir.c_str(), 0755);
    return std::filesystem::path(dir) / (std::string("D_0_con_") + kSerial + ".xml");
}

// Board 0 whose connector EEPROM answers nothing: its header serial known from an earlier read.
class Bench {
public:
    Bench() { fuzz::ScopedBoards::board(0).setHeaderSerial(kSerial); }

private:
    fuzz::ScopedBoards boards_ {1};
    qn_testing::FakeSleepContext sleeps_;
};

std::string textOf(const pugi::xml_document& document)
{
    return xpugi::toString(document, false);
}

} // namespace fuzz_e2prom_backup

QN_FUZZ_TARGET(e2prom_backup)
{
    using namespace fuzz_e2prom_backup;
    if (size == 0)
        return 0;
    const std::filesystem::path file = backupFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ::chmod(file.c_str(), 0644);
    const Bench bench;
    const std::vector<char> damaged(40, '\0');
    const auto document = _getEEPromXML(0, damaged.data(), damaged.size());

    // What the file holds, read as the library reads any text: up to its first zero byte.
    pugi::xml_document expected;
    const std::string text(fuzz::textOf(data, size));
    const bool parses = expected.load_string(text.c_str()).status == pugi::status_ok;
    FUZZ_CHECK((document != nullptr) == parses);
    if (!document)
        return 0;
    FUZZ_CHECK(textOf(*document) == textOf(expected));

    auto image = std::make_shared<uni::ManagedBuffer>();
    FUZZ_CHECK(buildE2PromImageFromXml(*document, "D", kSerial, image) == 0);
    const auto again = _getEEPromXML(0, reinterpret_cast<const char*>(image->data()), image->size());
    FUZZ_CHECK(again != nullptr && textOf(*again) == textOf(*document));
    return 0;
}
