/*
 * Forwards to uni::keyedHash, so xml_name_hash.h needs no include of its header.
 */
#include "xml_wrapper/xml_name_hash.h"

#include "uni/keyed_hash.h"

namespace xpugi::detail {

uint64_t nameHash(std::string_view bytes, uint64_t salt)
{
    return uni::keyedHash(bytes, salt);
}

} // namespace xpugi::detail
