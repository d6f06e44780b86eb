#pragma once

#include "uni/uni_osal/byte_storage.h"

#include <cstdint>

namespace qorinet_api {

// Appends each board's actual sample count behind the bytes a send queue is about to write.
class QORINetIfClockInfoProvider {
public:
    virtual ~QORINetIfClockInfoProvider() = default;
    // Writes at offset (growing the buffer) and answers the number of bytes written.
    virtual int32_t appendClockInfo(uni::ByteStorage& buffer, uint32_t offset) = 0;
};

}  // namespace qorinet_api
