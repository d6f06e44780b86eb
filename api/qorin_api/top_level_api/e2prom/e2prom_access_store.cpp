#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"

#include "qorin_api/low_level_api/device_table.h"
#include "uni/safe_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

bool E2PromStoreAccess::init(unsigned boardNo, uint8_t, uint32_t, uint32_t)
{
    return boardNo == 128 || static_cast<int64_t>(boardNo) < deviceTable().count;
}

namespace e2prom_file_detail {

// Up to length bytes at offset of the file, never through a link: the count read, or -1 when
// the file cannot be opened.
int64_t readFileRange(const std::string& path, uint8_t* destination, size_t offset, size_t length)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, destination + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<int64_t>(done);
}

} // namespace e2prom_file_detail

E2PromAccess_File::E2PromAccess_File(int, std::string path) : path_(std::move(path))
{
    uint8_t probe = 0;
    if (e2prom_file_detail::readFileRange(path_, &probe, 0, 0) == 0)
        usable_ = true;
    else if (errno == ENOENT)
        usable_ = !uni::writeFileSafely(path_, {}, uni::kSharedFileMode);
}

bool E2PromAccess_File::read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                             size_t* transferred)
{
    if (!usable_ || !isE2PromRangeAllowed(buffer, offset, length, kStoreSize))
        return false;
    const int64_t count = e2prom_file_detail::readFileRange(path_, buffer->data(), offset, length);
    if (count < 0)
        return false;
    if (transferred != nullptr)
        *transferred = static_cast<size_t>(count);
    return static_cast<size_t>(count) == length;
}

bool E2PromAccess_File::write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                              size_t* transferred)
{
    if (!usable_ || !isE2PromRangeAllowed(buffer, offset, length, kStoreSize))
        return false;
    // The whole store is rewritten aside and renamed over the file.
    std::string content(kStoreSize, '\0');
    const int64_t held =
        e2prom_file_detail::readFileRange(path_, reinterpret_cast<uint8_t*>(content.data()), 0, kStoreSize);
    if (held < 0)
        return false;
    content.resize(std::max(static_cast<size_t>(held), offset + length)); // a gap reads as zero
    if (length != 0)
        std::memcpy(content.data() + offset, buffer->data(), length);
    if (uni::writeFileSafely(path_, content, uni::kSharedFileMode))
        return false;
    if (transferred != nullptr)
        *transferred = length;
    return true;
}

bool E2PromAccess_File::erase(int)
{
    return writeZerosOver(*this);
}

bool E2PromAccess_Sim::read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                            size_t* transferred)
{
    if (!isE2PromRangeAllowed(buffer, offset, length, kStoreSize))
        return false;
    if (length != 0)
        std::memcpy(buffer->data(), block_.get() + offset, length);
    if (transferred != nullptr)
        *transferred = length;
    return true;
}

bool E2PromAccess_Sim::write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                             size_t* transferred)
{
    if (!isE2PromRangeAllowed(buffer, offset, length, kStoreSize))
        return false;
    if (length != 0)
        std::memcpy(block_.get() + offset, buffer->data(), length);
    if (transferred != nullptr)
        *transferred = length;
    return true;
}

bool E2PromAccess_Sim::erase(int)
{
    std::memset(block_.get(), 0, kStoreSize);
    return true;
}
