#include "qorin_api/top_level_api/parameters/param_text/split_string.h"

int SplitString(const std::string& source, const std::string& delimiter, std::vector<std::string>& parts,
                bool keepEmpty)
{
    if (source.empty() || delimiter.empty())
        return 0;
    int appended = 0;
    size_t start = 0;
    for (;;) {
        const size_t found = source.find(delimiter, start);
        const size_t end = found == std::string::npos ? source.size() : found;
        if (end > start || keepEmpty) {
            parts.emplace_back(source, start, end - start);
            ++appended;
        }
        if (found == std::string::npos)
            return appended;
        start = found + delimiter.size();
    }
}
