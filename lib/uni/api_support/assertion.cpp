/*
 * Routes failed assertions to one process-wide handler held in an atomic pointer. reportAssertion
 * formats the message on its own stack and returns what the handler returns, so the installed
 * handler decides the result: 1 from the silent one, 0 from the printing one.
 */
#include "uni/api_support/assertion.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace uni {

namespace {

// Relaxed order is enough while the pointer alone is exchanged and publishes no other data.
std::atomic<AssertionHandler> handlerSlot{&silentAssertionHandler};

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

AssertionHandler getAssertionHandler()
{
    return handlerSlot.load(std::memory_order_relaxed);
}

void setAssertionHandler(AssertionHandler handler)
{
    handlerSlot.store(handler, std::memory_order_relaxed);
}

int32_t reportAssertion(const char* expression, const char* file, int32_t line, const char* format, ...)
{
    char message[256];
    // Without a format the handler gets a null message, and the printing one falls back to the
    // expression.
    const bool hasMessage = format != nullptr;
    if (hasMessage) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
    }
    // Loaded once, so the null test and the call see the same handler even if another thread
    // replaces it.
    const AssertionHandler handler = getAssertionHandler();
    if (handler == nullptr)
        return 1;
    return handler(expression, hasMessage ? message : nullptr, file, line);
}

int32_t silentAssertionHandler(const char*, const char*, const char*, int32_t)
{
    return 1;
}

int32_t printAssertionHandler(const char* expression, const char* message, const char* file, int32_t line)
{
    std::string report;
    report.reserve(1000);
    report += "Debug Assertion Failed!\n\n";
    report += "Reason:\t";
    report += orEmpty(message != nullptr ? message : expression);
    report += "\nLocation:\t";
    report += orEmpty(file);
    report += " : ";
    report += std::to_string(line);
    report += "\n\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return 0;
}

} // namespace uni
