#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xpugi::detail {

// pugixml's raw format writes empty elements as "<b/>"; this system's compact form, which
// callers and peers see byte for byte, is "<b />". And pugixml writes a carriage return of
// character data as it stands, which every reader reads as a line feed: written as "&#13;", as
// pugixml writes it in attribute values, it reads back as it was set (within a CDATA section,
// which knows no references, the section is closed around it). The filter follows the markup of
// the raw output, writes each such carriage return as the reference and, where asked, puts the
// blank before every "/>" that closes a start tag. A carriage return of a comment or a processing
// instruction has no other form and stays; so does one of the blanks around a document's element,
// where a reference may not stand. pugixml keeps every node's markup unambiguous except a
// DOCTYPE's, whose value it writes as it stands: the filter is told the length of each DOCTYPE
// value the output holds, in order, and passes them through untouched. A print for a text that
// makes every line break a blank keeps the carriage returns as pugixml writes them.
class RawPrintFilter {
public:
    enum class EmptyTags { Spaced, AsWritten };
    // What text outside every element is: a document's blanks, or content (a print of a part).
    enum class Top { Document, Content };
    enum class CarriageReturns { Referenced, AsWritten };

    RawPrintFilter() = default;
    explicit RawPrintFilter(std::vector<size_t> doctypeValueSizes, EmptyTags emptyTags = EmptyTags::Spaced,
                            Top top = Top::Content, CarriageReturns carriageReturns = CarriageReturns::Referenced)
        : doctypeValueSizes_(std::move(doctypeValueSizes)), spaced_(emptyTags == EmptyTags::Spaced),
          documentTop_(top == Top::Document), referenced_(carriageReturns == CarriageReturns::Referenced)
    {
    }

    template <typename Sink>
    void filter(const char* data, size_t size, Sink&& sink)
    {
        size_t runStart = 0;
        size_t i = 0;
        if (pendingSlash_) {
            pendingSlash_ = false;
            if (size > 0 && data[0] == '>') {
                sink(" />", 3);
                state_ = State::Text;
                slashBefore_ = false;
                runStart = i = 1;
            } else {
                sink("/", 1);
            }
        }
        for (; i < size; ++i) {
            const char c = data[i];
            switch (state_) {
            case State::Text:
            case State::AttributeValue: {
                // Most bytes are text or attribute values: jump to the byte that ends them.
                const bool text = state_ == State::Text;
                const void* found = std::memchr(data + i, text ? '<' : '"', size - i);
                const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
                if (text && referenced_ && (depth_ > 0 || !documentTop_))
                    escapeCarriageReturns(data, i, end, runStart, "&#13;", sink);
                if (found == nullptr) {
                    i = size - 1;
                    break;
                }
                i = end;
                state_ = text ? State::Open : State::StartTag;
                break;
            }
            case State::Open:
                state_ = c == '/' ? State::EndTag : c == '!' ? State::Bang : c == '?' ? State::Pi : State::StartTag;
                break;
            case State::StartTag: {
                size_t j = i;
                while (j < size && data[j] != '"' && data[j] != '>' && data[j] != '/')
                    ++j;
                if (j > i)
                    slashBefore_ = false;
                if (j == size) {
                    i = size - 1;
                    break;
                }
                i = j;
                const char t = data[i];
                if (t == '"') {
                    slashBefore_ = false;
                    state_ = State::AttributeValue;
                } else if (t == '>') {
                    // "/>" closes an empty element; any other ">" opens one.
                    if (!slashBefore_)
                        ++depth_;
                    slashBefore_ = false;
                    state_ = State::Text;
                } else {
                    slashBefore_ = true;
                    if (spaced_ && i + 1 == size) {
                        // Whether ">" follows is decided by the next chunk.
                        sink(data + runStart, i - runStart);
                        pendingSlash_ = true;
                        return;
                    }
                    if (spaced_ && data[i + 1] == '>') {
                        sink(data + runStart, i - runStart);
                        sink(" ", 1);
                        runStart = i;
                    }
                }
                break;
            }
            case State::EndTag:
                if (c == '>') {
                    depth_ -= depth_ > 0 ? 1 : 0;
                    state_ = State::Text;
                }
                break;
            case State::Bang:
                count_ = 0;
                if (c == '-') {
                    state_ = State::CommentOpen;
                } else if (c == '[') {
                    state_ = State::Cdata;
                } else {
                    // "OCTYPE", then a blank and the value when it has one.
                    const size_t value = nextDoctype_ < doctypeValueSizes_.size() ? doctypeValueSizes_[nextDoctype_++] : 0;
                    count_ = 6 + (value > 0 ? 1 + value : 0);
                    state_ = State::Doctype;
                }
                break;
            case State::CommentOpen:
                state_ = State::Comment;
                break;
            case State::Comment: // ends at "-->"
                if (c == '>' && count_ >= 2)
                    state_ = State::Text;
                count_ = c == '-' ? count_ + 1 : 0;
                break;
            case State::Cdata: // ends at "]]>"
                if (c == '>' && count_ >= 2)
                    state_ = State::Text;
                if (c == '\r' && referenced_)
                    escapeCarriageReturns(data, i, i + 1, runStart, "]]>&#13;<![CDATA[", sink);
                count_ = c == ']' ? count_ + 1 : 0;
                break;
            case State::Pi: // ends at "?>"
                if (c == '>' && count_ >= 1)
                    state_ = State::Text;
                count_ = c == '?' ? 1 : 0;
                break;
            case State::Doctype: // the bytes counted at "<!D", then up to the ">"
                if (count_ > 0) {
                    const size_t skipped = std::min(count_, size - i);
                    count_ -= skipped;
                    i += skipped - 1;
                } else if (c == '>') {
                    state_ = State::Text;
                }
                break;
            }
        }
        sink(data + runStart, size - runStart);
    }

    // A "/" left at the very end is not followed by ">": give it back.
    template <typename Sink>
    void finish(Sink&& sink)
    {
        if (pendingSlash_)
            sink("/", 1);
        pendingSlash_ = false;
    }

private:
    enum class State { Text, Open, StartTag, AttributeValue, EndTag, Bang, CommentOpen, Comment, Cdata, Pi, Doctype };

    // Each carriage return of [from, to) written as the replacement; what precedes it is
    // written from runStart on.
    template <typename Sink>
    static void escapeCarriageReturns(const char* data, size_t from, size_t to, size_t& runStart,
                                      std::string_view replacement, Sink& sink)
    {
        while (const void* found = std::memchr(data + from, '\r', to - from)) {
            const size_t at = static_cast<size_t>(static_cast<const char*>(found) - data);
            sink(data + runStart, at - runStart);
            sink(replacement.data(), replacement.size());
            runStart = from = at + 1;
        }
    }

    std::vector<size_t> doctypeValueSizes_;
    bool spaced_ = true;
    bool documentTop_ = false;
    bool referenced_ = true;
    // Elements open at this point of the print, and whether a start tag's last byte was "/".
    size_t depth_ = 0;
    bool slashBefore_ = false;
    size_t nextDoctype_ = 0;
    State state_ = State::Text;
    size_t count_ = 0;
    bool pendingSlash_ = false;
};

// The first "/>" in [begin, end), or end.
inline const char* findEmptyTagClose(const char* begin, const char* end)
{
#if defined(__SSE2__)
    // Sixteen places at a time: a "/" here and a ">" one byte on.
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i greater = _mm_set1_epi8('>');
    for (; end - begin > 16; begin += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + 1));
        const int found = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, slash), _mm_cmpeq_epi8(next, greater)));
        if (found != 0)
            return begin + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    for (; end - begin >= 2; ++begin)
        if (begin[0] == '/' && begin[1] == '>')
            return begin;
    return end;
}

// The fast form of the spacing, for a print whose every "/>" closes an empty element (no value
// holds one): a blank before each, counted, so that the printer can tell whether the print held
// only those.
class EmptyTagCloseSpacer {
public:
    void filter(const char* data, size_t size, std::string& out)
    {
        if (size == 0)
            return;
        const char* at = data;
        const char* const end = data + size;
        if (pendingSlash_) {
            pendingSlash_ = false;
            if (*at == '>') {
                out += ' ';
                ++spaced_;
            }
            out += '/';
        }
        for (;;) {
            const char* close = findEmptyTagClose(at, end);
            if (close == end) {
                // A "/" at the end may close a tag with the next chunk's first byte.
                pendingSlash_ = at < end && end[-1] == '/';
                out.append(at, static_cast<size_t>(end - at) - (pendingSlash_ ? 1 : 0));
                return;
            }
            out.append(at, static_cast<size_t>(close - at));
            out += " />";
            ++spaced_;
            at = close + 2;
        }
    }
    void finish(std::string& out)
    {
        if (pendingSlash_)
            out += '/';
        pendingSlash_ = false;
    }
    size_t spaced() const { return spaced_; }

private:
    size_t spaced_ = 0;
    bool pendingSlash_ = false;
};

} // namespace xpugi::detail
