#include "qorin_api/top_level_api/src/document_cache.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/default_api_config.h"
#include "qorin_api/top_level_api/src/listing_archive.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Far beyond any configuration document; anything larger is not one.
constexpr off_t kMaxConfigSize = 16 << 20;

// Taken while a document is searched for and parsed; one for all slots.
std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

class LibraryLocations : public IfDocumentLocations {
public:
    std::string apiLibraryPath() const override
    {
        // A longer path is cut and then names nothing, as the loader's callers always had it.
        char buffer[261];
        return uni::getApiLibraryDirectory(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
    }
    std::string tempDirectory() const override { return uni::getTempDirectoryPath(); }
    int32_t configDirectory(std::string& out) const override { return uni::getConfigDirectory(out); }
};

std::mutex locationsMutex;
std::shared_ptr<const IfDocumentLocations>& locationsHolder()
{
    static std::shared_ptr<const IfDocumentLocations> holder = std::make_shared<LibraryLocations>();
    return holder;
}

std::shared_ptr<const IfDocumentLocations> locations()
{
    std::lock_guard lock(locationsMutex);
    return locationsHolder();
}

// The board listing is read once per process and survives every cache instance: an empty
// document until a read listing takes its place. Guarded by the cache mutex, except for its path.
DocumentCache::DocumentPtr& sharedBoardDocument()
{
    static DocumentCache::DocumentPtr document = std::make_shared<pugi::xml_document>();
    return document;
}

std::mutex sharedPathMutex;
std::string sharedListingPath;

void recordSharedListingPath(const std::string& path)
{
    if (path.empty())
        return;
    std::lock_guard lock(sharedPathMutex);
    sharedListingPath = path;
}

std::string directoryOf(const std::string& file)
{
    return fs::path(file).parent_path().string();
}

std::string joinPath(const std::string& directory, const char* name)
{
    return (fs::path(directory) / name).string();
}

const char* listingFileName(int listing)
{
    static constexpr const char* names[] = {"EnclosureListing.xml", "FirmwareListing.xml", "TedsListing.xml"};
    return names[listing];
}

// "XML parse error at line L, column C (offset N): <pugixml's description>", the line and the
// column (in bytes) counted from 1 in the parsed text.
std::string parseErrorText(const pugi::xml_parse_result& result, std::string_view content)
{
    const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), content.size());
    const std::string_view before = content.substr(0, offset);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = 1 + offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return "XML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + " (offset " +
           std::to_string(result.offset) + "): " + result.description();
}

// The document of the bytes; else none, with what failed: the source as the caller names it
// and the parse error.
DocumentCache::DocumentPtr parseDocument(const std::string& content, const std::string& source,
                                         uni::log::StartUpFailure& failure)
{
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(content.data(), content.size());
    if (result)
        return document;
    failure = {ERROR_XML_PARSING_FAILED, source + ": " + parseErrorText(result, content)};
    return {};
}

// Reads the whole file into content through the open descriptor; false on a read error.
bool readAll(int fd, size_t size, std::string& content)
{
    content.resize(size);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    content.resize(done);
    return true;
}

// A configuration file that is there: its document, or none with what failed. Any local user
// can write to the temporary directory, and the configuration steers log paths and the
// simulation of a library that runs as root: only a regular file of our own user or root that
// nobody else may change is read from there, any other is passed over (none, and no failure).
// The checks and the read go through one descriptor, so the file cannot be swapped in between.
DocumentCache::DocumentPtr readConfigFile(const std::string& path, bool fromTempDirectory,
                                          uni::log::StartUpFailure& failure)
{
    const std::string source = "the configuration file " + path;
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (fromTempDirectory ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int error = errno;
        if (fromTempDirectory && error == ELOOP) {
            QORIN_LOG_WARNING("Ignoring {}: a symbolic link", path);
            return {};
        }
        failure = {ERROR_XML_FILE_NOT_FOUND, source + " cannot be opened: " + std::strerror(error)};
        return {};
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const bool trusted = statted && S_ISREG(st.st_mode) && uni::isTrustedStatus(st);
    if (fromTempDirectory && !trusted) {
        ::close(fd);
        QORIN_LOG_WARNING("Ignoring {}: not a file of this user or root, or writable by others", path);
        return {};
    }
    std::string content;
    std::string problem;
    if (!statted || !S_ISREG(st.st_mode))
        problem = " is not a regular file";
    else if (st.st_size > kMaxConfigSize)
        problem = " is larger than 16 MiB";
    else if (!readAll(fd, static_cast<size_t>(st.st_size), content))
        problem = std::string(" cannot be read: ") + std::strerror(errno);
    ::close(fd);
    if (!problem.empty()) {
        failure = {ERROR_XML_FILE_NOT_FOUND, source + problem};
        return {};
    }
    return parseDocument(content, source, failure);
}

uni::log::StartUpFailure unknownLibraryPath()
{
    return {ERROR_LISTING_FILE_NOT_FOUND, std::string("the path of the library's own file cannot be told, so the "
                                                      "listing archive ") + DocumentCache::kArchiveFileName +
                                              " beside it is not found"};
}

} // namespace

struct DocumentCache::Slot {
    DocumentPtr document;
    std::string path;
    uni::log::StartUpFailure failure; // why the last search found no document
};

// A slot that readers take without the cache mutex while another thread fills it; the
// document and its path change together. Its own lock is only held to copy the pointer and
// is the innermost lock: nothing is taken while holding it.
class DocumentCache::SlotCell {
public:
    SlotCell() : value_(std::make_shared<const Slot>()) {}
    std::shared_ptr<const Slot> load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(DocumentPtr document, std::string path, uni::log::StartUpFailure failure = {})
    {
        auto slot = std::make_shared<const Slot>(Slot{std::move(document), std::move(path), std::move(failure)});
        std::lock_guard lock(mutex_);
        value_.swap(slot);
    }
    // Keeps the document and its path, and why a search failed.
    void fail(uni::log::StartUpFailure failure)
    {
        auto slot = load();
        store(slot->document, slot->path, std::move(failure));
    }
    // Empties the document, keeping the recorded path.
    void clearDocument() { store(nullptr, load()->path); }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Slot> value_;
};

DocumentCache::DocumentCache()
    : board_(std::make_unique<SlotCell>()), config_(std::make_unique<SlotCell>()),
      enclosure_(std::make_unique<SlotCell>()), firmware_(std::make_unique<SlotCell>()),
      teds_(std::make_unique<SlotCell>())
{
}

DocumentCache::~DocumentCache() = default;

std::shared_ptr<const IfDocumentLocations> DocumentCache::setLocations(
    std::shared_ptr<const IfDocumentLocations> replacement)
{
    if (!replacement)
        replacement = std::make_shared<LibraryLocations>();
    std::lock_guard lock(locationsMutex);
    std::swap(locationsHolder(), replacement);
    return replacement;
}

void DocumentCache::discardSharedBoardListing()
{
    {
        std::lock_guard lock(cacheMutex());
        sharedBoardDocument() = std::make_shared<pugi::xml_document>();
    }
    std::lock_guard lock(sharedPathMutex);
    sharedListingPath.clear();
}

// --- API configuration ---

DocumentCache::DocumentPtr DocumentCache::apiConfig()
{
    if (!hasInstance())
        return {};
    DocumentCache* self = instance();
    if (auto slot = self->config_->load(); slot->document)
        return slot->document;
    std::lock_guard lock(cacheMutex());
    return self->loadApiConfig();
}

DocumentCache::DocumentPtr DocumentCache::loadApiConfig()
{
    if (auto slot = config_->load(); slot->document)
        return slot->document;
    const auto where = locations();
    // Found: a document, or a file that is there and does not parse, which ends the search.
    uni::log::StartUpFailure failure;
    auto tryFile = [&](const std::string& directory, bool fromTempDirectory) {
        const std::string file = joinPath(directory, kConfigFileName);
        if (!uni::isExistingPath(file))
            return false;
        DocumentPtr document = readConfigFile(file, fromTempDirectory, failure);
        if (failure) {
            config_->store(nullptr, config_->load()->path, failure);
            return true;
        }
        if (!document)
            return false;
        config_->store(std::move(document), directory);
        configFile_ = file;
        return true;
    };

    const std::string library = where->apiLibraryPath();
    if (!library.empty() && tryFile(directoryOf(library), false))
        return config_->load()->document;
    if (tryFile(where->tempDirectory(), true))
        return config_->load()->document;
    std::string configDirectory;
    const bool haveConfigDirectory = where->configDirectory(configDirectory) == 0;
    if (haveConfigDirectory && tryFile(configDirectory, false))
        return config_->load()->document;

    auto builtIn = std::make_shared<pugi::xml_document>();
    builtIn->load_string(kDefaultApiConfig);
    config_->store(std::move(builtIn), haveConfigDirectory ? configDirectory : std::string());
    configFile_.clear();
    return config_->load()->document;
}

void DocumentCache::resetApiConfig()
{
    DocumentCache* self = instance();
    std::lock_guard lock(cacheMutex());
    self->config_->clearDocument();
}

std::string DocumentCache::dataDirectory()
{
    apiConfig();
    if (!hasInstance())
        return {};
    std::string directory = instance()->config_->load()->path;
    if (!directory.empty())
        return directory;
    locations()->configDirectory(directory);
    return directory;
}

std::string DocumentCache::apiConfigFile()
{
    if (!hasInstance())
        return {};
    DocumentCache* self = instance();
    std::lock_guard lock(cacheMutex());
    return self->configFile_;
}

// --- Board listing ---

DocumentCache::DocumentPtr DocumentCache::boardListing()
{
    std::string ignored;
    return boardListing(ignored);
}

DocumentCache::DocumentPtr DocumentCache::boardListing(std::string& path)
{
    if (!hasInstance())
        return {};
    DocumentCache* self = instance();
    if (auto slot = self->board_->load(); slot->document) {
        path = slot->path;
        recordSharedListingPath(path);
        return slot->document;
    }
    std::lock_guard lock(cacheMutex());
    return self->loadBoardListing(path);
}

DocumentCache::DocumentPtr DocumentCache::loadBoardListing(std::string& path)
{
    if (auto slot = board_->load(); slot->document) {
        path = slot->path;
        recordSharedListingPath(path);
        return slot->document;
    }
    const DocumentPtr shared = sharedBoardDocument();
    if (shared->document_element()) {
        // An earlier cache of this process has read it.
        path = setSharedListingPath({});
        board_->store(shared, path);
        return shared;
    }
    const std::string library = locations()->apiLibraryPath();
    if (library.empty()) {
        board_->fail(unknownLibraryPath());
        return {};
    }
    const std::string directory = directoryOf(library);
    const std::string file = joinPath(directory, "BoardListing.xml");
    auto document = std::make_shared<pugi::xml_document>();
    std::string readFrom;
    uni::log::StartUpFailure failure;
    if (document->load_file(file.c_str())) {
        readFrom = file;
    } else {
        // A file that failed half-way must not pass for a listing.
        document = std::make_shared<pugi::xml_document>();
        if (loadFromListingArchive(*document, "XML", "BoardListing.xml", directory, &failure))
            readFrom = joinPath(directory, kArchiveFileName);
    }
    if (!readFrom.empty()) {
        sharedBoardDocument() = document;
        board_->store(std::move(document), readFrom);
    } else {
        board_->fail(std::move(failure));
    }
    auto slot = board_->load();
    path = slot->path;
    recordSharedListingPath(path);
    return slot->document;
}

DocumentCache::DocumentPtr DocumentCache::sharedBoardListing()
{
    std::lock_guard lock(cacheMutex());
    return sharedBoardDocument();
}

std::string DocumentCache::setSharedListingPath(const std::string& path)
{
    std::lock_guard lock(sharedPathMutex);
    if (!path.empty())
        sharedListingPath = path;
    return sharedListingPath;
}

// --- Enclosure, firmware and TEDS listings ---

DocumentCache::SlotCell& DocumentCache::cell(Listing listing)
{
    switch (listing) {
    case Listing::Enclosure:
        return *enclosure_;
    case Listing::Firmware:
        return *firmware_;
    case Listing::Teds:
        break;
    }
    return *teds_;
}

DocumentCache::DocumentPtr DocumentCache::listing(Listing which, std::string& path)
{
    DocumentCache* self = instance();
    if (auto slot = self->cell(which).load(); slot->document) {
        path = slot->path;
        return slot->document;
    }
    std::lock_guard lock(cacheMutex());
    return self->loadListing(which, path);
}

DocumentCache::DocumentPtr DocumentCache::loadListing(Listing which, std::string& path)
{
    SlotCell& slotCell = cell(which);
    if (auto slot = slotCell.load(); slot->document) {
        path = slot->path;
        return slot->document;
    }
    const std::string library = locations()->apiLibraryPath();
    if (library.empty()) {
        slotCell.fail(unknownLibraryPath());
        return {};
    }
    const std::string directory = directoryOf(library);
    const char* name = listingFileName(static_cast<int>(which));
    const std::string file = joinPath(directory, name);
    if (uni::isExistingPath(file))
        if (DocumentPtr document = OpenXML(file))
            slotCell.store(std::move(document), file);
    if (!slotCell.load()->document) {
        auto document = std::make_shared<pugi::xml_document>();
        uni::log::StartUpFailure failure;
        const bool read = loadFromListingArchive(*document, "XML", name, directory, &failure);
        const std::string archive = joinPath(directory, kArchiveFileName);
        if (which == Listing::Enclosure) {
            // Cached even when empty, so that a missing archive is looked for only once.
            const bool hasRoot = static_cast<bool>(document->document_element());
            slotCell.store(std::move(document), hasRoot ? archive : slotCell.load()->path, std::move(failure));
        } else if (read) {
            slotCell.store(std::move(document), archive);
        } else {
            slotCell.fail(std::move(failure));
        }
    }
    auto slot = slotCell.load();
    path = slot->path;
    return slot->document;
}

void DocumentCache::resetListing(Listing which)
{
    DocumentCache* self = instance();
    std::lock_guard lock(cacheMutex());
    self->cell(which).clearDocument();
}

DocumentCache::DocumentPtr DocumentCache::enclosureListing()
{
    std::string ignored;
    return listing(Listing::Enclosure, ignored);
}

DocumentCache::DocumentPtr DocumentCache::enclosureListing(std::string& path)
{
    return listing(Listing::Enclosure, path);
}

DocumentCache::DocumentPtr DocumentCache::firmwareListing()
{
    std::string ignored;
    return listing(Listing::Firmware, ignored);
}

DocumentCache::DocumentPtr DocumentCache::firmwareListing(std::string& path)
{
    return listing(Listing::Firmware, path);
}

DocumentCache::DocumentPtr DocumentCache::tedsListing()
{
    std::string ignored;
    return listing(Listing::Teds, ignored);
}

DocumentCache::DocumentPtr DocumentCache::tedsListing(std::string& path)
{
    return listing(Listing::Teds, path);
}

void DocumentCache::resetEnclosureListing()
{
    resetListing(Listing::Enclosure);
}

void DocumentCache::resetFirmwareListing()
{
    resetListing(Listing::Firmware);
}

void DocumentCache::resetTedsListing()
{
    resetListing(Listing::Teds);
}

// --- The listing archive ---

bool DocumentCache::loadFromListingArchive(pugi::xml_document& document, const std::string& folder,
                                           const std::string& member, const std::string& directory,
                                           uni::log::StartUpFailure* failure)
{
    const std::string memberPath = folder.empty() ? member : folder + "/" + member;
    const std::string archive = directory + "/" + kArchiveFileName;
    std::string content;
    std::string reason;
    switch (readArchiveMember(archive, memberPath, content, &reason)) {
    case ArchiveRead::Read:
        break;
    case ArchiveRead::NoArchive:
        if (failure != nullptr)
            *failure = {uni::isExistingPath(archive) ? ERROR_LISTING_FILE_ERROR : ERROR_LISTING_FILE_NOT_FOUND, reason};
        return false;
    case ArchiveRead::NoMember:
    case ArchiveRead::Failed:
        if (failure != nullptr)
            *failure = {ERROR_LISTING_FILE_ERROR, reason};
        return false;
    }
    const pugi::xml_parse_result result = document.load_buffer(content.data(), content.size());
    if (result)
        return true;
    // Half a listing must not pass for one.
    document.reset();
    if (failure != nullptr)
        *failure = {ERROR_XML_PARSING_FAILED,
                    "the member " + memberPath + " of the listing archive " + archive + ": " +
                                                 parseErrorText(result, content)};
    return false;
}

uni::log::StartUpFailure DocumentCache::readStartUpDocuments()
{
    DocumentCache* self = instance();
    // A document that is missing fails start-up even when its search kept no reason.
    const auto missing = [](const SlotCell& cell, const char* name) {
        uni::log::StartUpFailure failure = cell.load()->failure;
        if (!failure)
            failure = {ERROR_XML_FILE_NOT_FOUND, std::string(name) + " could not be read"};
        return failure;
    };
    if (!apiConfig())
        return missing(*self->config_, kConfigFileName);
    if (!boardListing())
        return missing(*self->board_, "BoardListing.xml");
    const DocumentPtr enclosure = enclosureListing();
    if (!enclosure || !enclosure->document_element())
        return missing(*self->enclosure_, "EnclosureListing.xml");
    if (!tedsListing())
        return missing(*self->teds_, "TedsListing.xml");
    return {};
}

std::shared_ptr<const IfDocumentLocations> DocumentCache::currentLocations()
{
    return locations();
}
