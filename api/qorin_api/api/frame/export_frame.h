#pragma once

// The common frame of the exports: trace arguments in the exported forms, the start time and
// the result line in the command log, and the lock the gate decides on.

#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/src/xpath_document_nodes.h"

#include <fmt/format.h>

#include <cstdint>
#include <mutex>
#include <string>

// The source location of an export, for frames built outside its body.
#define QN_EXPORT_WHERE (::uni::log::SourceLocation{__FILE__, __LINE__, __func__})

namespace qorin::frame {

using CommandName = uni::log::CommandIdName;

// Trace argument: a caller's text as "'text' (0x<address>)", a long one cut with its length
// said (uni::loggedText), a null one as "*NA* (0x0)".
struct QuotedText {
    const char* text;
};

// Trace argument: an address alone, as "0x<address>".
struct Address {
    const void* pointer;
};

// The start time and the result line of one export call. A line written for an exception
// counts from start(), or from the catch when the call failed before it (or when the level
// wrote no result lines at start()).
class ResultLine {
public:
    ResultLine(const char* label, int boardNo, int commandId = 0)
        : label_(label), boardNo_(boardNo), commandId_(commandId)
    {
    }

    // The clock is read only where the level writes result lines: a call at a level that
    // writes none pays no time reading.
    void start()
    {
        if (uni::log::isAnyCommandResultLogged())
            startMs_ = uni::steadyMs(), started_ = true;
    }

    // Command form when the command id is nonzero, board form otherwise.
    int write(int result, int value) const;
    // Text form; a null target gives the board form.
    int writeText(int result, const char* target, const char* item, const char* valueText) const;
    // Text form with the value text of a caller's buffer (up to its first zero byte or size),
    // copied only when the line is written.
    int writeBufferText(int result, const char* target, const char* item, const char* buffer, uint32_t size) const;

private:
    int startMs() const { return started_ ? startMs_ : uni::steadyMs(); }

    const char* label_;
    int boardNo_;
    int commandId_;
    int startMs_ = 0;
    bool started_ = false;
};

// A caller's text argument as a string; a null one throws std::invalid_argument.
std::string textArgument(const char* text);
// A caller's buffer of `size` bytes as text: up to its first zero byte, at most `size` bytes;
// empty for a null buffer.
std::string bufferText(const char* buffer, uint32_t size);

// The integer frame's locks: the driver gate, then the global API mutex when the lock gate
// asks for it. The commands the lock gate lets run without the mutex never wait for a
// start-up or shutdown either: they are turned away, and answer ERR_BOARD_NOT_FOUND as they
// do before start-up.
class GatedApiLock {
public:
    GatedApiLock(int boardNo, int commandId);
    ~GatedApiLock();
    GatedApiLock(const GatedApiLock&) = delete;
    GatedApiLock& operator=(const GatedApiLock&) = delete;

    bool admitted() const { return use_.admitted(); }
    bool held() const { return held_; }

private:
    DriverUse use_;
    bool held_;
};

// What a call does to the library's documents: reads them only (the XML getters), or may change
// them (every other call that takes the global API mutex), so that the sizes noted of them for
// clients' XPath texts (xpath_document_nodes.h) are taken again as it starts and as it ends.
enum class DocumentUse { reads, mayChange };

class DocumentChanges {
public:
    explicit DocumentChanges(DocumentUse use) : use_(use) { noted(); }
    ~DocumentChanges() { noted(); }
    DocumentChanges(const DocumentChanges&) = delete;
    DocumentChanges& operator=(const DocumentChanges&) = delete;

private:
    void noted() const
    {
        if (use_ == DocumentUse::mayChange)
            clientDocumentsMayChange();
    }

    DocumentUse use_;
};

// The text frame's locks: the driver gate, then the global API mutex.
class TextApiLock {
public:
    explicit TextApiLock(DocumentUse use = DocumentUse::mayChange) : documents_(use) {}
    TextApiLock(const TextApiLock&) = delete;
    TextApiLock& operator=(const TextApiLock&) = delete;

private:
    DriverUse use_ {WhileChanging::wait};
    std::lock_guard<ApiMutex> lock_ {apiMutex()};
    DocumentChanges documents_;
};

} // namespace qorin::frame

template <>
struct fmt::formatter<qorin::frame::QuotedText> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    auto format(const qorin::frame::QuotedText& text, format_context& ctx) const
    {
        if (text.text == nullptr)
            return fmt::format_to(ctx.out(), "*NA* (0x0)");
        return fmt::format_to(ctx.out(), "'{}' (0x{:x})", uni::loggedText(text.text),
                              reinterpret_cast<std::uintptr_t>(text.text));
    }
};

template <>
struct fmt::formatter<qorin::frame::Address> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    auto format(const qorin::frame::Address& address, format_context& ctx) const
    {
        return fmt::format_to(ctx.out(), "0x{:x}", reinterpret_cast<std::uintptr_t>(address.pointer));
    }
};
