#pragma once

#include <cstdint>

// Result codes of the API convention: 0 success, positive errors, negative warnings.

// Folds a step's result into an accumulated one: an error in second always wins; otherwise
// an earlier non-zero result stays.
int32_t combineResult(int32_t first, int32_t second);
// The same, except that the earliest error survives later ones.
int32_t combineResultFirstError(int32_t first, int32_t second);
