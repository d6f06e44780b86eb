#pragma once

// A firmware listing of the test's own beside a stand-in library, with an archive holding the
// listed images, and board 0 in a fresh board manager.

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace firmware_test {

// What the legacy updater streamed: every write of BAR 1's data register, in order.
inline std::vector<uint8_t> streamedBytes(const qn_testing::RecordingDeviceBackend& device)
{
    std::vector<uint8_t> bytes;
    for (const auto& call : device.calls()) {
        if (call.operation == "registerWrite" && call.arguments[1] == 1 && call.arguments[2] == 20)
            bytes.push_back(static_cast<uint8_t>(call.arguments[3]));
    }
    return bytes;
}

// Members name -> content, written with libzip as an ordinary archive tool would.
inline void writeArchive(const std::filesystem::path& path, const std::map<std::string, std::string>& members)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("zip_open");
    for (const auto& [name, content] : members) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip_file_add");
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
}

class FirmwareEnvironment {
public:
    FirmwareEnvironment(const std::string& listing, const std::map<std::string, std::string>& members = {})
    {
        std::filesystem::create_directories(dir / "lib");
        std::filesystem::create_directories(dir / "tmp");
        if (!listing.empty())
            std::ofstream(dir / "lib" / "FirmwareListing.xml") << listing;
        writeArchive(dir / "lib" / "ZkQorin.lst", members);
        locations_->libraryPath = (dir / "lib" / "libhxcor_api_x64.so").string();
        locations_->tempDir = (dir / "tmp").string();
        DocumentCache::CreateInstance();
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().m_base_model = 0x02000005;
    }
    ~FirmwareEnvironment()
    {
        QorinBoardMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
    }
    FirmwareEnvironment(const FirmwareEnvironment&) = delete;
    FirmwareEnvironment& operator=(const FirmwareEnvironment&) = delete;

    QorinDeviceRecord& record() { return table.record(0); }

    qn_testing::TempDir dir;
    qn_testing::ScopedDeviceTable table;

private:
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_ = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped_ {locations_};
};

} // namespace firmware_test
