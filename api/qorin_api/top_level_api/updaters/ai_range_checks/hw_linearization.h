#pragma once

// Loading a channel's linearisation into a board's interpolation tables: eight tables of 128
// 32-bit words (BAR 1: control register 0x250, data registers 0x254..0x270), each word the
// full-scale code of the channel's logical range, the upper half of the input steps first.
// The board families' AI updaters call writeChannelTable while they carry a channel's
// settings to the board.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/board_extras.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>

namespace QorinLinearization {

class TableBaseLinearization {
public:
    // Which interpolation table belongs to a channel.
    class Updater {
    public:
        virtual ~Updater() = default;
        virtual int getTableIndex(int boardno, int channelno, int& index) = 0;
    };
    // The table of the channel's own number.
    class DefaultUpdater : public Updater {
    public:
        int getTableIndex(int, int channelno, int& index) override
        {
            index = channelno;
            return 0;
        }
    };

    // By LinearisationTable: "none" or PARAM_NOT_USED switch the table off; "ptx"/"pt_test" in
    // the RTD temperature mode load the table of the property document (root); the other
    // tables load `table`, which must hold 129 points. ERR_FUNCTION_NOT_IMPLEMENTED for any other
    // code, ERR_SET_VALUE for a failed register write, ERR_PARAM_INVALID for a table index
    // outside 0..7.
    static int writeChannelTable(Updater& updater, const lintable_t& table, pugi::xml_node root,
                                 const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int channelno);
};

} // namespace QorinLinearization

inline constexpr uint32_t kInterpolationControl = 0x250;
inline constexpr uint32_t kInterpolationData = 0x254;

// The codes of points 0..127 of a 129-point table (ERR_INTERNAL_ERROR for another size);
// ERR_PARAM_INVALID, nothing written, for an empty range. Codes saturate; NaN gives the lowest.
int WriteTableToHW(const lintable_t& table, const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int index);
// The RTD table of the document between the resistances of RangeMin and RangeMax (with the
// input offset), in 128 equal resistance steps.
int WriteRtdTableToHW(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int index);
// The table entries that bracket RangeMin..RangeMax, with the entry before the first (or {0, 0});
// result 1 and count 0 for more than 129 or an unreadable entry.
int CollectRtdTablePoints(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, std::array<double, 129>& val,
                          std::array<double, 129>& phys, int& count);
int ComputeRtdInterpolationPoints(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record,
                                  std::array<int32_t, 128>& words, double rLow, double rHigh);
// ERR_PARAM_INVALID for an index outside the eight tables.
int WriteInterpolPointsToHW(int boardno, int index, const std::array<int32_t, 128>& values);
