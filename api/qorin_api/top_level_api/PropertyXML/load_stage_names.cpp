/*
 * Finds the deviation keys of an input range by a linear walk of a small constant table.
 */
#include "qorin_api/top_level_api/PropertyXML/load_stage_names.h"

const SelfTestRangeKeys& findSelfTestRangeKeys(Scalar testedRange)
{
    for (const SelfTestRangeKeys& row : SelfTestRangeKeyTable) {
        // The invalid range is tested first, so the end row is returned without being compared.
        if (!row.range.isValid() || testedRange == row.range)
            return row;
    }
    return SelfTestRangeKeyTable.back();
}
