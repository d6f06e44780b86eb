// Handlers of table rows that the acquisition defaults module brings. Each is a stand-in until
// then: the row is complete, the handler answers ERR_FUNCTION_NOT_IMPLEMENTED.

#include "qorin_api/top_level_api/acq/acq_prop_tables.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

// Replaced by the operation-mode text setter of the acquisition defaults module.
int SetBoardOperationMode_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the external-trigger text setter of the acquisition defaults module.
int SetBoardExtTrig_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the external-clock text setter of the acquisition defaults module.
int SetBoardExtClk_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the input-resolution text setter of the acquisition defaults module.
int SetBoardResolutionAI_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the output-resolution text setter of the acquisition defaults module.
int SetBoardResolutionAO_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the time-source text setter of the acquisition defaults module.
int SetTimingTimeSource_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the system-time text setters of the acquisition defaults module (this and the
// next two).
int SetTimingSysTimeYear_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int SetTimingSysTimeDay_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int SetTimingSysTimeSecond_Str(int, int, const std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Replaced by the sample-rate text interface of the acquisition defaults module (this and the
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

// Replaced by the filter-span check of the acquisition defaults module.
int GetAFSpanCheck_Str(int, int, std::string&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}
