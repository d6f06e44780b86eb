// The EEPROM image reader: the input is a whole memory (its size the capacity). A refused
// header leaves the parsed header as it was, reading never writes the memory, every stream read
// lies inside the memory (a refused image keeps only those read before the failure), and the
// documents of an accepted image written back through the manager read back the same.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_e2prom_image {

// A memory holding exactly the input; it counts the writes it is asked for.
class InputStore : public IfE2PromAccess {
public:
    InputStore(const uint8_t* data, size_t size) : memory_(data, data + size) {}

    bool init(unsigned, uint8_t, uint32_t, uint32_t) override { return true; }
    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* count) override
    {
        if (!isE2PromRangeAllowed(buffer, offset, length, memory_.size()))
            return false;
        std::copy_n(memory_.begin() + static_cast<std::ptrdiff_t>(offset), length, buffer->data());
        *count = length;
        return true;
    }
    bool write(const std::shared_ptr<uni::Buffer>&, size_t, size_t, size_t*) override
    {
        ++writes_;
        return false;
    }
    bool isValid() override { return true; }
    size_t size() override { return memory_.size(); }
    int retryCount() override { return 0; }
    bool erase(int) override
    {
        ++writes_;
        return false;
    }

    int writes() const { return writes_; }

private:
    std::vector<uint8_t> memory_;
    int writes_ = 0;
};

std::shared_ptr<uni::ManagedBuffer> bufferOf(const uint8_t* data, size_t size)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    FUZZ_CHECK(buffer->allocate(size) == size);
    if (size != 0)
        std::memcpy(buffer->data(), data, size);
    return buffer;
}

struct HeaderState {
    uint8_t version;
    std::string tag;
    std::string serial;
    std::vector<uint64_t> files;

    explicit HeaderState(const E2PromHeader& header)
        : version(header.GetVersion()), tag(header.GetTag()), serial(header.GetSerialNumber())
    {
        for (size_t i = 0; i < header.GetFileCount(); ++i)
            files.push_back(header.GetFileInfo(i));
    }
    bool operator==(const HeaderState&) const = default;
};

// A header that has parsed a version-2 primary header of serial 0012AB7F.
E2PromHeader parsedHeader()
{
    uint8_t bytes[kE2PromPrimaryV2Size] = {};
    std::memcpy(bytes, kE2PromMagic, kE2PromMagicSize);
    bytes[15] = 100;
    std::memcpy(bytes + 16, "0012AB7F", 8);
    std::memcpy(bytes + 24, "EXT\x02", 4);
    bytes[30] = 0x10;
    E2PromHeader header;
    FUZZ_CHECK(header.ProcessPrimaryBinStream(bufferOf(bytes, sizeof bytes)));
    return header;
}

void checkHeaderBlocks(const uint8_t* data, size_t size)
{
    E2PromHeader primary = parsedHeader();
    const HeaderState before(primary);
    if (!primary.ProcessPrimaryBinStream(bufferOf(data, std::min(size, E2PromHeader::kPrimaryReadSize))))
        FUZZ_CHECK(HeaderState(primary) == before);

    E2PromHeader extended = parsedHeader();
    const bool appended = extended.ProcessExtendedBinStream(bufferOf(data, std::min(size, kE2PromExtendedSize)));
    FUZZ_CHECK(extended.GetFileCount() == (appended ? 2u : 1u));
    FUZZ_CHECK(HeaderState(extended).files.front() == before.files.front());
}

// Each document of the image, as the manager hands it out.
std::vector<std::string> documentsOf(E2PromMgrCommon& manager)
{
    std::vector<std::string> documents;
    for (size_t i = 0; i < manager.getXmlStreamCount(); ++i)
        documents.push_back(manager.getXmlStream(i));
    return documents;
}

void checkWrittenBack(const E2PromMgrCommon& read, const std::vector<std::string>& documents)
{
    const uint8_t version = read.getHeaderVersion();
    if (std::any_of(documents.begin(), documents.end(), [](const std::string& d) { return d.empty(); }) ||
        documents.size() != version)
        return;
    auto store = std::make_shared<E2PromAccess_Sim>();
    E2PromMgrCommon writer;
    FUZZ_CHECK(writer.init(128, store));
    writer.setHeaderVersion(version);
    writer.setSerialNumber(read.getSerialNumber());
    for (size_t i = 0; i < documents.size(); ++i)
        FUZZ_CHECK(writer.setXmlStream(i, documents[i]));
    FUZZ_CHECK(writer.zipToRawStreams());
    // Streams that do not fit the memory are refused, never written over each other.
    if (!writer.writeE2Prom())
        return;

    E2PromMgrCommon reader;
    FUZZ_CHECK(reader.init(128, store));
    FUZZ_CHECK(reader.readE2Prom());
    FUZZ_CHECK(reader.unzipRawStreams());
    FUZZ_CHECK(reader.getHeaderVersion() == version);
    FUZZ_CHECK(reader.getSerialNumber() == read.getSerialNumber());
    FUZZ_CHECK(documentsOf(reader) == documents);
}

} // namespace fuzz_e2prom_image

QN_FUZZ_TARGET(e2prom_image)
{
    using namespace fuzz_e2prom_image;
    checkHeaderBlocks(data, size);

    auto store = std::make_shared<InputStore>(data, size);
    E2PromMgrCommon manager;
    FUZZ_CHECK(manager.init(0, store));
    const bool read = manager.readE2Prom();
    FUZZ_CHECK(store->writes() == 0);

    // A refused image keeps the streams read before the failure, never more.
    const size_t files = manager.header().GetFileCount();
    FUZZ_CHECK(read ? manager.rawStreams().size() == files : manager.rawStreams().size() <= files);
    uint64_t total = 0;
    for (size_t i = 0; i < manager.rawStreams().size(); ++i) {
        const fileinfo_t file = unpackFileInfo(manager.header().GetFileInfo(i));
        FUZZ_CHECK(uint64_t {file.offset} + file.size <= size);
        FUZZ_CHECK(manager.rawStreams()[i] && manager.rawStreams()[i]->size() == file.size);
        total += file.size;
    }
    FUZZ_CHECK(manager.getBytesRead() == total);
    if (!read)
        return 0;

    const bool unzipped = manager.unzipRawStreams();
    const size_t streams = manager.rawStreams().size();
    FUZZ_CHECK(unzipped ? manager.getXmlStreamCount() == streams : manager.getXmlStreamCount() < streams);
    const std::vector<std::string> documents = documentsOf(manager);
    for (const std::string& document : documents)
        FUZZ_CHECK(document.size() <= kMaxE2PromXmlTextSize);
    if (unzipped)
        checkWrittenBack(manager, documents);
    return 0;
}
