/*
 * Selects the settings in the board's property document and hands them to applyDefaultSettings,
 * after checking how many such calls are already running on this thread. A setting can lead back
 * into applySyncDefaultSettings, which is why the depth is counted.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_default_settings.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/src/property_resolution.h"

#include <pugixml.hpp>

namespace {

thread_local int defaultSettingsDepth = 0;

class DepthScope {
public:
    DepthScope() { ++defaultSettingsDepth; }
    ~DepthScope() { --defaultSettingsDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    // The constructor has already counted the current call, so four nested calls pass and the
    // fifth is refused.
    bool tooDeep() const { return defaultSettingsDepth > kMaxDefaultSettingsDepth; }
};

} // namespace

int32_t applySyncDefaultSettings(int board, const std::string& xpath)
{
    const DepthScope depth;
    if (depth.tooDeep()) {
        QORIN_LOG_ERROR("DefaultSettings nested deeper than {}: {} ({})", kMaxDefaultSettingsDepth, xpath,
                        LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    // The shared pointer keeps the document alive while its nodes are being applied.
    const auto document = PropCall(board).board().getPropertyDocShared();
    if (!document)
        return ERR_NONE;
    return applyDefaultSettings(board, document->select_nodes(xpath.c_str()));
}
