#pragma once

#include "qorinet_api/common/src/program_paths.h"
#include "qorinet_srv/src/if_node_firmware.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_srv {

// Where the node server takes the enclosure information from (option "enc").
enum EnclosureSource : int {
    ENC_SOURCE_NONE = 0,     // always the default image
    ENC_SOURCE_QORINET = 1,  // the front panel's image, the default image when unreadable
    ENC_SOURCE_AUTO = 2,     // the library reads the enclosure itself
};

// Results of NodeEnclosure::readEnclosureInfo.
enum EnclosureReadResult : int {
    ENCLOSURE_FROM_PANEL = 0,
    ENCLOSURE_DEFAULT = 1,
    ENCLOSURE_NO_CONTROLLER = 2,
    ENCLOSURE_BY_LIBRARY = 3,
};

constexpr const char* kSerialNumberFile = "/writeable/Zorvatek/serial_number.txt";

// Where the serial-number file lies: ZORVATEK_SERIAL_NUMBER_FILE when set (not empty), else
// "serial_number.txt" in ZORVATEK_WRITEABLE when that is set, else kSerialNumberFile, the fixed
// path that readers outside the node look at.
std::string serialNumberFilePath(const qorinet_api::EnvironmentLookup& environment);

// What the library writes back of the image when a client stores enclosure data: its first
// part; the rest stays as the node handed it over.
constexpr size_t kStoredEnclosureImageSize = 256;

// The image used when the panel has none to give.
std::vector<uint8_t> defaultEnclosureImage();

// The command server's node identity as the node server reaches it.
class IfNodeIdentity {
public:
    virtual ~IfNodeIdentity() = default;
    virtual std::string nodeTitle() const = 0;
    virtual void setNodeTitle(const std::string& title) = 0;
    virtual std::string serialNumber() const = 0;
    virtual void setSerialNumber(const std::string& serialNumber) = 0;
};

// The enclosure image between the front panel and the hardware-access library: fetched from the
// panel (or the default) and handed to the library as its redirect file once per process, copied
// back to the panel when a client stored enclosure data. The redirect file is
// hxcor_config::EnclosureRedirectFile in the library's configuration directory, which the node
// names to the library; a client of the node names none (library_file_keys.h). Main thread only.
class NodeEnclosure {
public:
    using PrintLine = std::function<void(const std::string& line)>;

    // homeDir empty: no redirect file. printLine takes the lines meant for standard output.
    // The library's configuration directory comes from the process environment, as the
    // library finds it.
    NodeEnclosure(EnclosureSource source, const std::string& homeDir, PrintLine printLine = {});

    // buffer arrives as 512 zero bytes; a panel image of another size counts as unreadable.
    int readEnclosureInfo(IfNodeFirmware* firmware, std::vector<uint8_t>& buffer) const;
    // The redirect step before the driver starts: runs once, and only while the library's
    // KaLoSetParamStruct_str is bound. Drops firmware when no micro-controller answers.
    void redirectEnclosure(std::unique_ptr<IfNodeFirmware>& firmware);
    // After a client stored enclosure data: the redirect file goes to the panel over the image
    // handed to the library, but only when it holds at least what the library stores, read as
    // the regular file of at most kEnclosureImageSize bytes that it must be.
    void eventStoreEnclosureInfo(IfNodeFirmware* firmware) const;

    bool redirectDone() const { return redirectDone_; }
    const std::string& enclosureEepromFile() const { return enclosureEepromFile_; }

private:
    EnclosureSource source_;
    // A node without a home hands the library no redirect file.
    bool redirects_;
    PrintLine printLine_;
    std::string enclosureEepromFile_;
    std::vector<uint8_t> handedImage_;
    bool redirectDone_ = false;
};

// startServer: with a panel its title becomes the command server's, then a non-empty nodeName
// replaces it; a non-empty serialNumber replaces the command server's own.
void applyServerIdentity(IfNodeFirmware* firmware, IfNodeIdentity& server, const std::string& nodeName,
                         const std::string& serialNumber);

// eventNodeAdded while the panel is in start-up mode: the panel's title, else the serial number
// (which the panel is then given), unless the serial number is "FFFFFFFF" in any case. The
// command server's title becomes the result, which is returned.
std::string settleNodeTitle(IfNodeFirmware& firmware, IfNodeIdentity& server);

// eventNodeAdded: the panel shows the command server's serial number and the serial-number file
// follows it.
void settleSerialNumber(IfNodeFirmware* firmware, const IfNodeIdentity& server,
                        const std::string& serialNumberFile = kSerialNumberFile);

// Writes serialNumber (no line end) unless it is empty or "12345678" or the file's first word
// already equals it. True when the file was written. A file that cannot be read as the short
// regular file it is (a link, a device, a FIFO, one far too long) is left as it is and, like one
// that cannot be written, named in a warning on standard error and in the log.
bool updateSerialNumberFile(const std::string& path, const std::string& serialNumber);

// eventNodeUpdate: a client renamed the node. The title goes to the panel and to saveTitle (the
// settings file, which writes only on change); the panel stores its system information when
// the title differs from the one it held.
void publishNodeTitle(IfNodeFirmware* firmware, const IfNodeIdentity& server,
                      const std::function<void(const std::string& title)>& saveTitle);

} // namespace qorinet_srv
