#pragma once

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// A board's scan description: how one scan of a DMA buffer is laid out, as the board items
// "scandescriptor", "scandescriptor_v2" and "scandescriptor_v3" answer it (target-form
// getters; tgt.nNo the board number).

// Buffer 0: the `Channel` elements that the channel groups "AIALL", "CNTALL", "DISCRETALL"
// and "BoardCNTAll" answer for the version's item ("ScanDescriptor", "ScanDescriptor_v2",
// "ScanDescriptor_v3"), asked through the parameter core, gathered in one document. A group
// whose length request fails or warns ends the call with that code; a group whose text cannot
// be read, does not parse or holds no description adds nothing. ERR_TARGET_UNKNOWN for all
// boards, all items or the group number; ERR_INTERNAL_ERROR when building throws. sval is
// replaced only on 0.
// Not a row: the rows' step, which asks the parameter core for each group's description.
int GetBoardScanDescriptorGeneric_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                                      std::string& sval, int version);
// Another buffer (1), version 2 only, straight from the board's scan descriptor of that buffer:
// one `Channel` element per AI channel that has a valid entry. ERR_TARGET_UNKNOWN for another
// version; ERR_INTERNAL_ERROR without a descriptor for the buffer, for a channel with more
// than one entry or when building throws. sval is replaced only on 0.
// Not a row: the rows' step, which builds the description from the board's scan descriptor.
int GetBoardScanDescriptorAdditionalBuffers_Str(const TargetPart& tgt, const TargetPart& stgt,
                                                const std::string& pcTarget, std::string& sval, int version,
                                                int buffer_sel);

// The step of the rows: version 1 describes buffer 0; versions 2 and 3 take the buffer from
// the item text ("scandescriptor_v2/buffer1", letter case ignored; none or "buffer0": buffer
// 0; another name ERR_TARGET_UNKNOWN).
int answerScanDescriptor(int version, const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                         std::string& sval);
