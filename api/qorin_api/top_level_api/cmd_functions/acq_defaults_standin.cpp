/*
 * Both functions ignore the board number, so an unknown board also gets 0.
 */
#include "qorin_api/top_level_api/cmd_functions/acq_defaults_standin.h"

int ResetAcqPropDefaults(int)
{
    return 0;
}

int SetDefaultAcqCtrl(int)
{
    return 0;
}
