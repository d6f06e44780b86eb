#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace qorinet_api {

// The most recent log record texts, oldest first, for a client that connects later.
class LogHistory {
public:
    static constexpr size_t kLimit = 1000;

    // An empty text is not kept; the oldest record makes room for a new one.
    void append(std::string text);
    const std::deque<std::string>& records() const { return records_; }
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    uint64_t byteCount() const { return byteCount_; }

private:
    std::deque<std::string> records_;
    uint64_t byteCount_ = 0;
};

} // namespace qorinet_api
