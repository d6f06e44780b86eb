#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include "qorin_api/low_level_api/board_access/board_access.h"

int ScanDescriptorBase::getScanDescriptionXML(int boardNo, const std::string& channels, std::string& out,
                                              const std::string& version)
{
    const std::string board = std::to_string(boardNo);
    const std::shared_ptr<IfScanDescriptor> descriptor = boardAccess().getScanDescriptor(boardNo, 0);
    const uint32_t scanBits = descriptor ? descriptor->getScanSize() * 8U : 0U;

    std::string text = "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId";
    text += board;
    text += "><ScanDescription version=\"";
    text += version;
    text += "\" scan_size=\"";
    text += std::to_string(scanBits);
    text += "\" byte_order=\"little_endian\" unit=\"bit\">";
    text += channels;
    text += "</ScanDescription></BoardId";
    text += board;
    text += "></ScanDescriptor>";
    out = std::move(text);
    return 0;
}
