// Handlers of table rows that the sample-rate text interface brings. Each is a stand-in until
// then: the row is complete, the handler answers ERR_FUNCTION_NOT_IMPLEMENTED.

#include "qorin_api/top_level_api/acq/acq_prop_tables.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

// Replaced by the sample-rate text interface (this and the
// next four).
int SetSampleRate_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int SetOutputSampleRate_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int GetSampleRate_Str(int, int, std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int GetOutputSampleRate_Str(int, int, std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int GetSampleRateCheck_Str(int, int, std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}
