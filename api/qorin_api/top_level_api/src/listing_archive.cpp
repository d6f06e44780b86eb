#include "qorin_api/top_level_api/src/listing_archive.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace listing_archive_detail {

// A listing or firmware member is a few megabytes; anything beyond this is not one of ours.
constexpr zip_uint64_t kMaxMemberSize = 256u << 20;

std::string entryName(const std::string& prefix, const std::string& relativePath)
{
    std::string converted = relativePath;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return prefix.empty() ? converted : prefix + "/" + converted;
}

// Empty when the library's own file cannot be told.
std::string archivePathFor(const std::string& archiveName)
{
    const std::string library = DocumentCache::currentLocations()->apiLibraryPath();
    if (library.empty())
        return {};
    return (fs::path(library).parent_path() / archiveName).string();
}

// Made once per process and removed with everything in it when the library unloads; no
// predictable name in the shared temporary directory.
class ExtractionDirectory {
public:
    ~ExtractionDirectory()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }

    std::string get()
    {
        std::lock_guard lock(mutex_);
        std::error_code missing;
        if (!path_.empty() && !fs::is_directory(fs::symlink_status(path_, missing)))
            path_.clear(); // removed behind our back: make a new one
        if (path_.empty()) {
            std::string base;
            try {
                base = DocumentCache::currentLocations()->tempDirectory();
            } catch (const fs::filesystem_error&) {
                return {};
            }
            std::string pattern = (fs::path(base) / "qorin-listing-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) // mode 0700
                path_ = pattern;
        }
        return path_;
    }

private:
    std::mutex mutex_;
    std::string path_;
};

ExtractionDirectory extractionDirectory;

std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace listing_archive_detail

ArchiveRead readArchiveMember(const std::string& archivePath, const std::string& memberPath,
                              const std::function<bool(std::string_view)>& sink, std::string* reason)
{
    using namespace listing_archive_detail;
    const auto fail = [reason](ArchiveRead result, std::string text) {
        if (reason != nullptr)
            *reason = std::move(text);
        return result;
    };
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return fail(ArchiveRead::NoArchive, "cannot open the listing archive " + archivePath + ": " + zipErrorText(error));
    struct Closer {
        zip_t* archive;
        ~Closer() { zip_discard(archive); }
    } closer {archive};

    const zip_int64_t index = zip_name_locate(archive, memberPath.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return fail(ArchiveRead::NoMember, "the listing archive " + archivePath + " has no member " + memberPath);
    const std::string unreadable = "cannot read the member " + memberPath + " of the listing archive " + archivePath;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        return fail(ArchiveRead::Failed, unreadable + ": " + zip_strerror(archive));
    if (stat.size > kMaxMemberSize)
        return fail(ArchiveRead::Failed, unreadable + ": larger than 256 MiB");
    zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr)
        return fail(ArchiveRead::Failed, unreadable + ": " + zip_strerror(archive));

    char buffer[65536];
    zip_uint64_t done = 0;
    std::string readError;
    // Read to the end: only the read that finds it checks the member's CRC.
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            readError = zip_file_strerror(entry);
            break;
        }
        done += static_cast<zip_uint64_t>(n);
        if (done > stat.size) {
            readError = "longer than its entry says";
            break;
        }
        if (!sink(std::string_view(buffer, static_cast<size_t>(n)))) {
            readError = "its copy could not be kept";
            break;
        }
    }
    const int closeError = zip_fclose(entry);
    if (readError.empty() && closeError == 0 && done == stat.size)
        return ArchiveRead::Read;
    if (readError.empty())
        readError = closeError != 0 ? zipErrorText(closeError) : "shorter than its entry says";
    return fail(ArchiveRead::Failed, unreadable + ": " + readError);
}

ArchiveRead readArchiveMember(const std::string& archivePath, const std::string& memberPath, std::string& content,
                              std::string* reason)
{
    content.clear();
    const ArchiveRead result = readArchiveMember(
        archivePath, memberPath,
        [&content](std::string_view part) {
            content.append(part);
            return true;
        },
        reason);
    if (result != ArchiveRead::Read)
        content.clear();
    return result;
}

int extractFromListingArchive(const std::string& prefix, const std::string& relativePath, std::string& extractedPath,
                              const std::string& archiveName)
{
    using namespace listing_archive_detail;
    const std::string entry = entryName(prefix, relativePath);
    const std::string archive = archivePathFor(archiveName);
    if (archive.empty())
        return WARNING_FIRMWARE_PATH_NOT_FOUND;
    const std::string directory = extractionDirectory.get();
    const std::string fileName = fs::path(entry).filename().string();
    if (directory.empty() || fileName.empty() || fileName == "." || fileName == "..")
        return ERROR_LISTING_FILE_ERROR;
    const std::string target = (fs::path(directory) / fileName).string();

    if (::unlink(target.c_str()) != 0 && errno != ENOENT)
        return ERROR_FILE_DELETE_FAILED;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ERROR_LISTING_FILE_ERROR;
    const ArchiveRead read = readArchiveMember(archive, entry, [fd](std::string_view part) {
        while (!part.empty()) {
            const ssize_t written = ::write(fd, part.data(), part.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            part.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    });
    const bool closed = ::close(fd) == 0;
    if (read != ArchiveRead::Read || !closed) {
        ::unlink(target.c_str());
        return ERROR_LISTING_FILE_ERROR;
    }
    extractedPath = target;
    return 0;
}

int extractListingFile(const std::string& prefix, const std::string& relativePath, std::string& extractedPath)
{
    return extractFromListingArchive(prefix, relativePath, extractedPath, DocumentCache::kArchiveFileName);
}

int readFromListingArchive(const std::string& prefix, const std::string& relativePath, std::string& content,
                           const std::string& archiveName)
{
    using namespace listing_archive_detail;
    const std::string archive = archivePathFor(archiveName);
    if (archive.empty())
        return WARNING_FIRMWARE_PATH_NOT_FOUND;
    std::string read;
    switch (readArchiveMember(archive, entryName(prefix, relativePath), read)) {
    case ArchiveRead::Read:
        content = std::move(read);
        return 0;
    case ArchiveRead::NoMember:
        content.clear();
        return 0;
    case ArchiveRead::NoArchive:
        return ERROR_LISTING_FILE_ERROR;
    case ArchiveRead::Failed:
        break;
    }
    content.clear();
    return ERROR_LISTING_FILE_ERROR;
}

int readListingFile(const std::string& prefix, const std::string& relativePath, std::string& content)
{
    return readFromListingArchive(prefix, relativePath, content, DocumentCache::kArchiveFileName);
}

std::string listingExtractionDirectory()
{
    return listing_archive_detail::extractionDirectory.get();
}
