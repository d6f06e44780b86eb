#pragma once

// What the XML layer's prints mended (xml_wrapper/xml_print_repair.h), told in the library's log
// once for each item: a document printed on every request names its item once. A text was
// replaced, so it is an error, which the shipped log level keeps.

#include "xml_wrapper/xml_print_repair.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <string>

class PrintRepairLog {
public:
    // The items told are remembered up to the bound; past it one more record says so, and
    // further items go untold.
    static constexpr size_t kMaxToldItems = 256;

    explicit PrintRepairLog(size_t bound = kMaxToldItems) : bound_(bound) {}
    // Any thread.
    void tell(const xpugi::PrintRepair& repair);

private:
    std::mutex lock_;
    std::set<std::string> told_;
    size_t bound_;
    bool full_ = false;
};

// The reporter the library installs: the library's own PrintRepairLog.
void logPrintRepair(const xpugi::PrintRepair& repair);
