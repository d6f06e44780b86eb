/*
 * Caps the stored records and keeps the byte total equal to their summed sizes through every
 * removal and insertion.
 */
#include "qorinet_api/log/src/log_history.h"

namespace qorinet_api {

void LogHistory::append(std::string text)
{
    if (text.empty())
        return;
    while (records_.size() >= kLimit) {
        byteCount_ -= records_.front().size();
        records_.pop_front();
    }
    byteCount_ += text.size();
    records_.push_back(std::move(text));
}

} // namespace qorinet_api
