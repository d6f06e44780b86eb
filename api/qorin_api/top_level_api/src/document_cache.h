#pragma once

// The process-wide holder of the documents the library reads again and again: the API
// configuration (hxcor_api_config.xml, or the built-in default) and the listings of board,
// enclosure, firmware and TEDS types, read from files beside the library or from the listing
// archive ZkQorin.lst there. Each is parsed once and then shared read-only: a document handed
// out stays valid after the cache is gone, and a new version is built aside and swapped in,
// never written into a document that others hold.

#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "qorin_api/log/start_up_failure.h"
#include "qorin_api/model/config/library_files.h"
#include "uni/singleton.h"

// Where the cache looks for its files. By default the library's own answers; tests put
// directories of their own in its place.
class IfDocumentLocations {
public:
    virtual ~IfDocumentLocations() = default;
    // The absolute path of the library's file; empty when the loader cannot tell.
    virtual std::string apiLibraryPath() const = 0;
    // The system temporary directory; throws std::filesystem::filesystem_error when the
    // chosen path is not a directory.
    virtual std::string tempDirectory() const = 0;
    // As getConfigDirectory: 0 with the directory in out, or an error code.
    virtual int32_t configDirectory(std::string& out) const = 0;
};

class DocumentCache : public uni::Singleton<DocumentCache> {
public:
    using DocumentPtr = std::shared_ptr<const pugi::xml_document>;

    static constexpr const char* kConfigFileName = library_files::kApiConfig;
    static constexpr const char* kArchiveFileName = library_files::kListingArchive;

    ~DocumentCache() override;

    // The first configuration file that is there, beside the library, in the temporary
    // directory (only one of ours that nobody else may change) or in the configuration
    // directory; the built-in document when there is none. Empty without a cache, and when the
    // file found cannot be read or does not parse: a broken configuration is not replaced by
    // another one (readStartUpDocuments tells why).
    static DocumentPtr apiConfig();
    // Throws without a cache. The next apiConfig searches again.
    static void resetApiConfig();
    // The directory of the configuration document; "" without a cache.
    static std::string dataDirectory();
    // The file the configuration document was last read from; "" for the built-in document
    // and without a cache.
    static std::string apiConfigFile();

    // The path receives the file or archive the document was read from. The board listing is
    // read once per process and answers empty without a cache; the others throw then.
    static DocumentPtr boardListing();
    static DocumentPtr boardListing(std::string& path);
    static DocumentPtr enclosureListing();
    static DocumentPtr enclosureListing(std::string& path);
    static DocumentPtr firmwareListing();
    static DocumentPtr firmwareListing(std::string& path);
    static DocumentPtr tedsListing();
    static DocumentPtr tedsListing(std::string& path);
    static void resetEnclosureListing();
    static void resetFirmwareListing();
    static void resetTedsListing();

    // The process-wide board listing document; an empty document until it was read.
    static DocumentPtr sharedBoardListing();
    // Replaces the recorded board listing path unless the argument is empty; returns it.
    static std::string setSharedListingPath(const std::string& path);

    // Parses the member "<folder>/<member>" (letter case ignored) of <directory>/ZkQorin.lst into
    // the document. False, with the document empty, when the archive or the member cannot be
    // read or the member is not well-formed; failure then names the archive's path, the member
    // and the reason.
    static bool loadFromListingArchive(pugi::xml_document& document, const std::string& folder,
                                       const std::string& member, const std::string& directory,
                                       uni::log::StartUpFailure* failure = nullptr);

    // Loads what driver start-up cannot do without: the configuration and the board, enclosure
    // and TEDS listings. Nothing failed, or the first that did: the file or the archive with its
    // member, and the reason. Throws without a cache.
    static uni::log::StartUpFailure readStartUpDocuments();

    // The locations in use (the library's own unless a test installed others).
    static std::shared_ptr<const IfDocumentLocations> currentLocations();
    // nullptr puts the library's own locations back. Returns the previous ones.
    static std::shared_ptr<const IfDocumentLocations> setLocations(
        std::shared_ptr<const IfDocumentLocations> locations);
    // Forgets the process-wide board listing so that the next access reads it again; for tests.
    static void discardSharedBoardListing();

private:
    friend class uni::Singleton<DocumentCache>;
    struct Slot;
    class SlotCell;
    enum class Listing { Enclosure, Firmware, Teds };

    DocumentCache();

    DocumentPtr loadApiConfig();
    DocumentPtr loadBoardListing(std::string& path);
    DocumentPtr loadListing(Listing listing, std::string& path);
    SlotCell& cell(Listing listing);
    static DocumentPtr listing(Listing listing, std::string& path);
    static void resetListing(Listing listing);

    std::unique_ptr<SlotCell> board_;
    std::unique_ptr<SlotCell> config_;
    std::unique_ptr<SlotCell> enclosure_;
    std::unique_ptr<SlotCell> firmware_;
    std::unique_ptr<SlotCell> teds_;
    std::string configFile_; // guarded by the cache mutex
};
