/*
 * Emulates a device driver in memory, from opening a node to answering its requests. The
 * constructor indexes a request table by code, and ioctl looks each request up there, logs it,
 * then applies the scripted failure, status or reply. Errors travel two ways: through errno with a
 * return of -1, or through the record's status field with a return of 0. Descriptors must come
 * from open, since ioctl refuses others.
 */
#include "qorin_api/testing/fake_board_driver.h"

#include "qorin_api/low_level_api/driver_status.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace qn_testing {

std::vector<FakeRequestSpec> qorinDriverRequests()
{
    std::vector<FakeRequestSpec> requests = {
        {1, 1},   {2, 5},   {3, 5},   {4, 5},   {5, 5},   {6, 5},   {7, 5},   {9, 5},
        {10, 2, RequestRole::barSet},   {11, 2, RequestRole::barGet},   {12, 1},  {13, 3},
        {14, 16}, {15, 16}, {16, 16}, {22, 4},  {23, 4},  {27, 16}, {30, 4},  {34, 3},  {36, 4},
        {43, 16}, {63, 5},  {64, 1},  {65, 1},  {66, 5},  {69, 5},  {70, 3},  {71, 16}, {72, 10},
        {73, 10}, {76, 10}, {78, 10}, {81, 5},  {83, 5},  {89, 1},  {90, 12}, {91, 12}, {92, 5},
        {93, 5},  {94, 5},  {95, 5},  {96, 14}, {97, 14}, {98, 14}, {99, 14}, {100, 5}, {101, 5},
        {102, 5}, {103, 5}, {104, 5}, {105, 13}, {106, 13}, {107, 15}, {108, 5}, {109, 5}, {113, 5},
        {116, 1}, {117, 4}, {118, 4}, {119, 4}, {120, 4}, {121, 4}, {122, 4}, {123, 4}, {124, 5},
        {125, 5}, {126, 5}, {127, 5}, {128, 5}, {129, 5}, {130, 5}, {131, 17},
    };
    return requests;
}

std::vector<FakeRequestSpec> tirvoDriverRequests()
{
    // A number may carry another layout than in the table above: request 2 has data type 6 here
    // and 5 there.
    return {
        {1, 1},  {2, 6},  {10, 2, RequestRole::barSet}, {11, 2, RequestRole::barGet}, {12, 3}, {13, 3},
        {14, 9}, {15, 9}, {16, 9},  {17, 9},  {22, 4},  {23, 4},  {30, 4},  {34, 3},  {36, 4},  {50, 5},
        {123, 4}, {200, 5}, {201, 4}, {202, 4}, {203, 3}, {400, 5},
    };
}

uint32_t FakeBoardDriver::Request::word(size_t offset) const
{
    // Copying bytes lets offset be unaligned; it must be at most 28 to stay inside the 32-byte
    // record.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

FakeBoardDriver::FakeBoardDriver(std::string nodePrefix, const std::vector<FakeRequestSpec>& requests)
    : previous_(setDeviceNodeSystem(this)), nodePrefix_(std::move(nodePrefix)), requests_(requests)
{
    // The map points into the member copy, not the parameter, which may be a temporary; requests_
    // must not change afterwards.
    for (const FakeRequestSpec& spec : requests_)
        specs_[driverRequestCode(spec.nr)] = &spec;
}

FakeBoardDriver::~FakeBoardDriver()
{
    // Nested fakes must end in reverse order of creation, or a destroyed one gets reinstalled.
    setDeviceNodeSystem(previous_);
}

std::vector<uint32_t> FakeBoardDriver::requestNumbers() const
{
    std::vector<uint32_t> numbers;
    for (const Request& request : log_)
        numbers.push_back(request.nr());
    return numbers;
}

int FakeBoardDriver::open(const char* path, int)
{
    const std::string name(path);
    int deviceNo = -1;
    const char* first = name.data() + nodePrefix_.size();
    const char* last = name.data() + name.size();
    // The whole rest of the name must be digits: "3x" stops before the end and is refused. A bare
    // prefix passes but leaves deviceNo at -1.
    const bool numbered = name.starts_with(nodePrefix_) && std::from_chars(first, last, deviceNo).ptr == last;
    const auto node = numbered ? nodes_.find(deviceNo) : nodes_.end();
    if (node == nodes_.end()) {
        errno = ENOENT;
        return -1;
    }
    if (!node->second) {
        errno = EACCES;
        return -1;
    }
    openFds_.insert(fdOf(deviceNo));
    return fdOf(deviceNo);
}

int FakeBoardDriver::close(int fd)
{
    if (openFds_.erase(fd) == 0) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int FakeBoardDriver::ioctl(int fd, unsigned long request, void* argument)
{
    if (!isOpen(fd)) {
        errno = EBADF;
        return -1;
    }
    const auto known = specs_.find(static_cast<uint32_t>(request));
    // The lookup used only the low 32 bits, so a wider request could match a known code without
    // this range test.
    if (known == specs_.end() || request > UINT32_MAX) {
        errno = ENOTTY;
        return -1;
    }
    const FakeRequestSpec* spec = known->second;
    const uint32_t nr = spec->nr;
    auto& args = *static_cast<DriverRequestArgs*>(argument);
    // Logged before the checks below, so failed and mistyped requests appear too, with the bytes
    // as the caller sent them.
    if (keepLog_) {
        Request logged {fd, static_cast<uint32_t>(request), {}};
        std::memcpy(logged.bytes.data(), &args, sizeof args);
        log_.push_back(logged);
    }
    // A scripted failure wins over the data type check and any programmed status.
    if (const auto failure = failures_.find(nr); failure != failures_.end()) {
        if (failure->second.status != 0)
            args.status = static_cast<int32_t>(failure->second.status);
        errno = failure->second.error;
        return -1;
    }
    if (args.dataType != spec->dataType) {
        args.status = ApiInvalidIoctlDataType;
        return 0;
    }
    const auto programmed = statuses_.find(nr);
    const uint32_t status = programmed == statuses_.end() ? ApiSuccess : programmed->second;
    // With any other status, registers stay untouched and the reply does not run.
    if (status == ApiSuccess) {
        auto& reg = args.payload.reg;
        if (spec->role == RequestRole::barSet)
            bar(fd, reg.barIndex, reg.offset) = reg.value;
        else if (spec->role == RequestRole::barGet)
            reg.value = bar(fd, reg.barIndex, reg.offset);
        // Runs after the register read, so a reply can replace the value; the status it writes is
        // overwritten below.
        if (const auto reply = replies_.find(nr); reply != replies_.end())
            reply->second(args);
    }
    args.status = static_cast<int32_t>(status);
    return 0;
}

} // namespace qn_testing
