#pragma once

#include <string>
#include <vector>

// Appends the parts of source between occurrences of delimiter (searched left to right, not
// overlapping) to parts and returns how many it appended. An empty source or delimiter gives
// none; empty parts are appended only with keepEmpty.
int SplitString(const std::string& source, const std::string& delimiter, std::vector<std::string>& parts,
                bool keepEmpty);
