#pragma once

// Members of the listing archive (ZkQorin.lst next to the library): firmware images, TEDS
// templates and the listings themselves.

#include <functional>
#include <string>
#include <string_view>

enum class ArchiveRead { Read, NoArchive, NoMember, Failed };

// The one zip reader of the library. Feeds the member (name compared without regard to
// letter case) to sink in parts; a sink answering false stops the read as Failed. Members
// above 256 MiB are Failed without being read. The member's CRC is checked at the end. What
// failed goes to reason when one is given: the archive's path, the member and zip's own text.
ArchiveRead readArchiveMember(const std::string& archivePath, const std::string& memberPath,
                              const std::function<bool(std::string_view)>& sink, std::string* reason = nullptr);
ArchiveRead readArchiveMember(const std::string& archivePath, const std::string& memberPath, std::string& content,
                              std::string* reason = nullptr);

// Extracts "<prefix>/<relativePath>" (backslashes read as "/") of the archive next to the
// library into the process's private extraction directory under the file name of
// relativePath. 0 with extractedPath set; WARNING_FIRMWARE_PATH_NOT_FOUND,
// ERROR_FILE_DELETE_FAILED or ERROR_LISTING_FILE_ERROR with extractedPath unchanged.
int extractFromListingArchive(const std::string& prefix, const std::string& relativePath, std::string& extractedPath,
                              const std::string& archiveName);
int extractListingFile(const std::string& prefix, const std::string& relativePath, std::string& extractedPath);

// Reads the same member into content: 0 (a member the archive lacks gives an empty content),
// WARNING_FIRMWARE_PATH_NOT_FOUND, or ERROR_LISTING_FILE_ERROR with content emptied.
int readFromListingArchive(const std::string& prefix, const std::string& relativePath, std::string& content,
                           const std::string& archiveName);
int readListingFile(const std::string& prefix, const std::string& relativePath, std::string& content);

// The private directory extracted files go to (made 0700 on first use, removed when the
// library unloads); empty when it cannot be made.
std::string listingExtractionDirectory();
