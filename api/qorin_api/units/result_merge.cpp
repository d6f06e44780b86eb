/*
 * Folds two result codes by sign: error 5 then error 7 gives 7 or, first-error style, 5.
 */
#include "qorin_api/units/result_merge.h"

int32_t combineResult(int32_t first, int32_t second)
{
    return first != 0 && second <= 0 ? first : second;
}

int32_t combineResultFirstError(int32_t first, int32_t second)
{
    if (first > 0)
        return first;
    if (second > 0)
        return second;
    return first != 0 ? first : second;
}
