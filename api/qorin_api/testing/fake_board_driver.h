#pragma once

#include "qorin_api/low_level_api/unix/device_node_system.h"
#include "qorin_api/low_level_api/unix/driver_request_args.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qn_testing {

// What the driver does with a request besides answering its status.
enum class RequestRole { plain, barSet, barGet };

// One request a driver family accepts: its number, payload layout and role.
struct FakeRequestSpec {
    uint32_t nr;
    int32_t dataType;
    RequestRole role = RequestRole::plain;
};

// The board driver's requests as the fake accepts them (every request the library sends).
std::vector<FakeRequestSpec> qorinDriverRequests();
// The second family's driver requests, numbers of its own.
std::vector<FakeRequestSpec> tirvoDriverRequests();

// An in-process board driver behind the device-node seam; installs itself while it exists.
// Per device number a node that opens or refuses; every record is checked against the
// family's request table (unknown code: ENOTTY, wrong dataType: status 771), logged byte for
// byte and answered with the status set for its request (512 by default). BAR requests
// work on register banks; other results come from the replies a test sets.
class FakeBoardDriver : public IfDeviceNodeSystem {
public:
    struct Request {
        int fd;
        uint32_t code;
        std::array<uint8_t, 32> bytes;
        uint32_t nr() const { return code - driverRequestCode(0); } // 400 overflows the number field
        uint32_t word(size_t offset) const;
        uint8_t byte(size_t offset) const { return bytes.at(offset); }
    };
    using Reply = std::function<void(DriverRequestArgs&)>;

    FakeBoardDriver(std::string nodePrefix, const std::vector<FakeRequestSpec>& requests);
    explicit FakeBoardDriver() : FakeBoardDriver("/dev/qorin", qorinDriverRequests()) {}
    ~FakeBoardDriver() override;
    FakeBoardDriver(const FakeBoardDriver&) = delete;
    FakeBoardDriver& operator=(const FakeBoardDriver&) = delete;

    // The descriptor the node of a device number opens as.
    static int fdOf(int deviceNo) { return 100 + deviceNo; }
    void addNode(int deviceNo, bool opens = true) { nodes_[deviceNo] = opens; }
    bool isOpen(int fd) const { return openFds_.count(fd) != 0; }

    void setStatus(uint32_t nr, uint32_t status) { statuses_[nr] = status; }
    // The call itself fails with this errno; `status` is written into the record all the same
    // (0: nothing written), as an interrupted wait does.
    void failCall(uint32_t nr, int error, uint32_t status = 0) { failures_[nr] = {error, status}; }
    void setReply(uint32_t nr, Reply reply) { replies_[nr] = std::move(reply); }
    uint32_t& bar(int fd, uint32_t barIndex, uint32_t offset) { return banks_[bankKey(fd, barIndex, offset)]; }

    const std::vector<Request>& log() const { return log_; }
    std::vector<uint32_t> requestNumbers() const;
    void clearLog() { log_.clear(); }
    void keepLog(bool keep) { keepLog_ = keep; }

    int open(const char* path, int flags) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* argument) override;

private:
    struct Failure {
        int error;
        uint32_t status;
    };
    static uint64_t bankKey(int fd, uint32_t barIndex, uint32_t offset)
    {
        return (static_cast<uint64_t>(fd) << 40) | (static_cast<uint64_t>(barIndex) << 32) | offset;
    }

    IfDeviceNodeSystem* previous_;
    std::string nodePrefix_;
    std::map<uint32_t, const FakeRequestSpec*> specs_; // by request code
    std::vector<FakeRequestSpec> requests_;
    std::map<int, bool> nodes_;
    std::set<int> openFds_;
    std::map<uint32_t, uint32_t> statuses_;
    std::map<uint32_t, Failure> failures_;
    std::map<uint32_t, Reply> replies_;
    std::unordered_map<uint64_t, uint32_t> banks_;
    std::vector<Request> log_;
    bool keepLog_ = true;
};

} // namespace qn_testing
