/*
 * Runs a loop for one board that asks the library for available samples, passes the count to a
 * callback and frees as many as the callback leaves in it; a failed wait is reported and followed
 * by a pause.
 */
#include "qorinet_api/server/src/qorinet_data_server_sampler.h"

#include "qorinet_api/server/src/data_server_library.h"
#include "uni/channel_logger.h"

#include <chrono>
#include <thread>

UNI_CHANNEL_LOGGER(qnd_sampler)

namespace qorinet_api {

using SamplerLevel = uni::log::UniLogSeverityLevel;

QorinetDataServerSampler::QorinetDataServerSampler(int board, Sleeper sleep)
    : uni::Thread("QDS_Sampler_" + std::to_string(board), true), board_(board), sleep_(std::move(sleep))
{
    if (!sleep_)
        sleep_ = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

QorinetDataServerSampler::~QorinetDataServerSampler()
{
    // Stopped here, while callback_ and sleep_ still exist, because run() uses them.
    stop();
}

void QorinetDataServerSampler::run()
{
    auto& logger = unilogger_qnd_sampler();
    logger.log(SamplerLevel::DEBUG, "Board {} started", board_);
    int lastError = 0;
    while (threadState() != Stopping) {
        int count = 0;
        const int result = datalib::getI32(board_, datalib::kBufferWaitAvailNoSample, count);
        if (result != 0) {
            // Errors 5, 5, 7 are reported as 5 and 7; a good wait resets lastError, so a 7 after
            // it is reported again.
            if (result != lastError) {
                logger.log(SamplerLevel::ERROR, "Board {} has error {}", board_, result);
                lastError = result;
                if (errorCallback_)
                    errorCallback_(static_cast<unsigned int>(board_), result);
            }
            sleep_(kErrorPauseMs);
            continue;
        }
        lastError = 0;
        if (callback_)
            callback_(static_cast<unsigned int>(board_), count);
        // Without a callback the count is unchanged and all available samples are freed.
        datalib::setI32(board_, datalib::kBufferFreeNoSample, count);
    }
    logger.log(SamplerLevel::DEBUG, "Board {} ended", board_);
}

} // namespace qorinet_api
