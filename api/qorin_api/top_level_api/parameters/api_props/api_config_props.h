#pragma once

// The library's configuration through the text interface: targets "driver/api/config" and
// "driver/api/config/<group>" (target type 27). Handlers of form 4; "Definition" and "Listing"
// answer the whole configuration as XML and refuse a set with ERR_NOT_SUPPORTED_FUNCTION, every
// other item is one key of QorinConfig.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <cstdint>
#include <string>

// "<group>/<item>", the group being what the item part's written text has beyond its keyword.
std::string apiConfigKey(const TargetPart& stgt, const std::string& item);

// Not rows: the key is made of the target's group and the item name the client wrote.
int32_t GetApiConfig_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget, std::string& sval);
// Stores a value that fits the key's type ("bool" words, whole int32, the simulation mode
// names; for the enclosure redirect an empty text or a name it takes, enclosure_redirect.h; for
// the lock folder an empty text or a trusted folder, exclusive_lock_folder.h);
// ERR_PARAM_INVALID otherwise, the key unchanged.
int32_t SetApiConfig_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                         const std::string& sval);

PropHandlerTable apiConfigPropTable();
