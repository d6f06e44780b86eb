#pragma once

// What the board asks of the modules above it, besides its backends (board_backends.h) and the
// stand-ins of modules not built yet (board_standins.h). The board knows those modules only
// through this table: the library's composition root (api/qorin_api/api/composition_root/)
// installs it when the library loads, tests install what they need. A function entry that is
// not installed throws std::bad_function_call when called.

#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QorinBoard;
class IfE2PromMgr;
namespace Prop {
class Board;
}

// The EEPROM module's work on a board's image (BoardEepromImage, top_level_api/e2prom/).
class IfBoardEepromImage {
public:
    virtual ~IfBoardEepromImage() = default;
    // Gives the board its EEPROM manager (made when it has none) with the access backend of its
    // hardware type.
    virtual void createManager(QorinBoard& board) = 0;
    // Reads the image of the board's manager into its base and self-calibration documents: 0,
    // ERROR_E2PROM_I2C_ERROR when the backend could not read it (documents unchanged), else
    // ERR_INTERNAL_ERROR.
    virtual int32_t read(QorinBoard& board) = 0;
    // Writes `base` (a base document without "Source": the board's own, or one of the board's
    // serial number that the board takes only once written) and the board's self-calibration
    // document into the image in the newest layout: all streams, or (all false on an image of
    // that layout) the self-calibration stream only. 0; nothing written and the image keeping its
    // layout for ERROR_BASEEEPROM_WRITE_ERROR (no image is made of the documents) and
    // ERROR_E2PROM_SIZE (the memory cannot hold it); ERROR_E2PROM_I2C_ERROR when the memory
    // refuses the write; ERR_INTERNAL_ERROR without a manager of this module.
    virtual int32_t write(QorinBoard& board, const std::shared_ptr<pugi::xml_document>& base, bool all) = 0;
    // Bytes the last read took from the image and the store's capacity (0 while the access
    // backend is not valid); 0 for a manager this module did not make.
    virtual uint64_t usedBytes(const IfE2PromMgr& manager) const = 0;
    virtual uint64_t capacity(const IfE2PromMgr& manager) const = 0;
};

struct BoardModules {
    // The property document's reader (ProcessBoardProp, top_level_api/src/xml_read.h): fills
    // the tree from the document's root element; an API result code.
    std::function<int32_t(pugi::xml_node root, Prop::Board& tree)> processBoardProp;
    // The scan layouts of a board type (top_level_api/scandescriptor/): the descriptors of
    // stream 0 and 1, empty where the type has none.
    std::function<std::array<std::shared_ptr<IfScanDescriptor>, 2>(int boardType)> scanDescriptors;
    // The feature-bit handler of a hardware type id (model/quirks/): the feature bits
    // the type keeps in a feature set, right-aligned.
    std::function<uint32_t(uint32_t boardType, uint32_t featureSet)> featureBits;
    // The parameter core's text getter (InternalGetParamStruct_str, top_level_api/parameters/param_text/):
    // (target, property, out text) to an API result code.
    std::function<int32_t(const std::string& target, const std::string& item, std::string& text)> getParamText;
    // Null: no EEPROM module; the board's image operations throw std::runtime_error.
    std::shared_ptr<IfBoardEepromImage> eepromImage;
};

// Installs the table and answers the previous one. Install before boards are used (the library
// does it when it loads, tests before they build boards).
BoardModules setBoardModules(BoardModules modules);
// A copy of the installed table: empty entries until one is installed.
BoardModules boardModules();
