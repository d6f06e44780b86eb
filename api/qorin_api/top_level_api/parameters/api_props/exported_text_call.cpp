/*
 * Keeps one flag per thread that an object saves, sets and puts back, so nested objects leave it
 * set.
 */
#include "qorin_api/top_level_api/parameters/api_props/exported_text_call.h"

namespace {

thread_local bool exportedTextCallActive = false;

} // namespace

ExportedTextCall::ExportedTextCall() : outer_(exportedTextCallActive)
{
    exportedTextCallActive = true;
}

ExportedTextCall::~ExportedTextCall()
{
    exportedTextCallActive = outer_;
}

bool ExportedTextCall::active()
{
    return exportedTextCallActive;
}
