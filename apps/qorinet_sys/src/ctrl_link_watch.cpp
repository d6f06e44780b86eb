#include "ctrl_link_watch.h"

#include "qnsys_logger.h"

#include "uni/uni_result.h"

#include <string>

namespace qorinet_sys {

void CtrlLinkWatch::connectTried(int result, uint64_t nowUs)
{
    auto& log = unilogger_QNSYS();
    if (result == 0) {
        if (!up_)
            log.log(uni::log::UniLogSeverityLevel::INFO, "local control link up: qorinet-srv reached at {}",
                    client_.endpoint());
        up_ = true;
        unreachedSinceUs_.reset();
        return;
    }
    // Any other result keeps the link as it is: connected, or in use by an identity request.
    if (result != uni::kUniSocketFailed)
        return;
    if (!unreachedSinceUs_) {
        up_ = false;
        unreachedSinceUs_ = nowUs;
        warned_ = false;
    }
    if (warned_ || nowUs - *unreachedSinceUs_ < kUnreachedWarningUs)
        return;
    warned_ = true;
    const std::string text = "local control link down: qorinet-srv not reached at " + client_.endpoint() + " for " +
                             std::to_string(kUnreachedWarningUs / 1'000'000) + " s";
    err_ << "qorinet-sys: warning: " << text << std::endl;
    log.log(uni::log::UniLogSeverityLevel::WARNING, "{}", text);
}

} // namespace qorinet_sys
