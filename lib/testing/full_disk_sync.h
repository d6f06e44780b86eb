#pragma once

#include "uni/safe_file_writer.h"

#include <cerrno>
#include <string>

namespace qn_testing {

// Makes every synced write of the safe file writer fail as on a full disk (ENOSPC) while it
// lives; stands in for a disk that takes no more.
class FullDiskSync : public uni::IfFileSync {
public:
    FullDiskSync() : previous_(uni::setFileSync(this)) {}
    ~FullDiskSync() override { uni::setFileSync(previous_); }
    FullDiskSync(const FullDiskSync&) = delete;
    FullDiskSync& operator=(const FullDiskSync&) = delete;

    int syncFile(int) override { return ENOSPC; }
    int syncDirectory(const std::string&) override { return ENOSPC; }

private:
    uni::IfFileSync* previous_;
};

} // namespace qn_testing
