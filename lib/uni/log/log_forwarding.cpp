#include "uni/log/log_forwarding.h"

#include "uni/log/log_core.h"
#include "uni/log/log_internal.h"
#include "uni/log/log_record.h"

#include <boost/core/null_deleter.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

namespace uni::log {

void* addLogForwarder(const std::shared_ptr<UniLogReceiver>& receiver)
{
    if (!isLogCoreInitialized())
        return nullptr;
    // The message alone, as every sink writes it: one line.
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<UniLoggerForwarder>>();
    sink->set_formatter(log_internal::messageFormatter());
    sink->locked_backend()->setReceiver(receiver);
    const auto& logCore = boost::log::core::get();
    logCore->add_sink(sink);
    logCore->set_logging_enabled(true);
    return static_cast<boost::log::sinks::sink*>(sink.get());
}

void removeLogForwarder(void* handle)
{
    if (handle == nullptr)
        return;
    // The core finds the sink by address; it alone owns it.
    boost::log::core::get()->remove_sink(
        boost::shared_ptr<boost::log::sinks::sink>(static_cast<boost::log::sinks::sink*>(handle), boost::null_deleter()));
}

} // namespace uni::log
