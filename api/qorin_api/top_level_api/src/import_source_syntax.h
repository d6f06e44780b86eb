#pragma once

#include <optional>
#include <string_view>

// The syntax of an import source, read as the Perl patterns "((.+?):)?(.+)" (searched),
// "\[((.+?):)?(.+)\]" (matched whole), "\$\{((.+?):)?(.+)\}" (searched) and "(\$[A-Z_]+)"
// (searched) read it, in one pass over the text: those patterns backtrack over every colon and
// every "${", which a long attribute text turns into minutes of work. Every character counts
// alike, line breaks and zero bytes too. The views point into the text.
namespace import_source {

struct Parts {
    std::string_view context; // empty when the source names none
    std::string_view expression;
};

// The context is the shortest non-empty prefix followed by ":" and at least one more
// character; without one the whole text is the expression. Nothing for the empty text.
std::optional<Parts> split(std::string_view text);

// "[", a source, "]" as the whole text, split as above.
std::optional<Parts> bracketed(std::string_view text);

struct Embedded {
    std::string_view whole; // from its "${" to the last "}" of the text
    Parts parts;
};

// The first "${" that has at least one character between it and the text's last "}": the
// reference reaches to that "}", so two references in a text read as one.
std::optional<Embedded> findEmbedded(std::string_view text);

// The first "$" followed by capital letters or underscores, with all that follow; empty when
// there is none.
std::string_view findPlaceholder(std::string_view text);

} // namespace import_source
