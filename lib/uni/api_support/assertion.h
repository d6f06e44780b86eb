#pragma once

#include <cstdint>

namespace uni {

// Receives a failed internal assertion: the expression, a message or null, and the source
// position.
using AssertionHandler = int32_t (*)(const char* expression, const char* message, const char* file,
                                     int32_t line);

// The process-wide handler; the silent one until another is set. May be set to null.
AssertionHandler getAssertionHandler();
void setAssertionHandler(AssertionHandler handler);

// Formats the message (cut at 255 characters) when a format is given and passes the report to
// the handler; its result, or 1 without a handler.
int32_t reportAssertion(const char* expression, const char* file, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Does nothing; 1.
int32_t silentAssertionHandler(const char* expression, const char* message, const char* file, int32_t line);
// Writes the report to standard error; 0.
int32_t printAssertionHandler(const char* expression, const char* message, const char* file, int32_t line);

} // namespace uni
