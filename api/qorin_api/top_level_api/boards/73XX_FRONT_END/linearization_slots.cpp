/*
 * Takes a channel's interpolation table index from the location map, which is asked twice: first
 * for the I2C place, as the test of whether the channel exists, then for its hardware channel.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/linearization_slots.h"

#include "qorin_api/model/result_codes/api_error_code.h"

int MappingInterpolatorUpdater::getTableIndex(int, int channelno, int& index)
{
    const ChannelI2CLocation unplaced {};
    ChannelI2CLocation placed = unplaced;
    map_.locateChannelI2C(layout_, channelno, placed);
    // The map's lookup result is not used; a location still equal to the default one means
    // unplaced, and index stays untouched.
    if (placed == unplaced)
        return ERR_AI_CHANNEL_NOT_VALID;
    LocationInfo location;
    map_.locateChannelBoard(layout_, channelno, location);
    index = location.hw_channel_a_h;
    return 0;
}
