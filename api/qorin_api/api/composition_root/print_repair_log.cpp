#include "qorin_api/api/composition_root/print_repair_log.h"

#include "qorin_api/log/logging_to_uni.h"

void PrintRepairLog::tell(const xpugi::PrintRepair& repair)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (told_.count(repair.path) != 0)
        return;
    if (told_.size() == bound_) {
        if (!full_)
            QORIN_LOG_ERROR("Prints of XML documents mended more items than the {} named so far; further ones go "
                              "unnamed", bound_);
        full_ = true;
        return;
    }
    told_.insert(repair.path);
    QORIN_LOG_ERROR("A print of {} mended what a strict XML parser refuses: {}", repair.path, repair.fault);
}

void logPrintRepair(const xpugi::PrintRepair& repair)
{
    static PrintRepairLog log;
    log.tell(repair);
}
