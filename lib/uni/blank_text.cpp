/*
 * Moves an index inwards from each end past the blanks and copies what lies between; a text of
 * blanks alone gives an empty string.
 */
#include "uni/blank_text.h"

#include <locale>

namespace uni {

bool isBlank(char c)
{
    return std::isspace(c, std::locale::classic());
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace uni
