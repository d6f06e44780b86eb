// The XML parameter calls on a board's documents: whatever a client writes, each document
// stays one that prints and reads back the same; a refused write, and an item that is no
// XPath, change nothing; a value written into an attribute or an element named plainly reads
// back as written (on one line, without surrounding blanks); the length call tells the length
// of the answer the getter gives.
//
// Input: byte 0 picks the document, then the sub-path, the item and the value, each ended by
// a zero byte.

#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

namespace fuzz_param_xml {

constexpr const char* kProperties =
    "<Properties><BoardInfo><BoardName>TestBoard</BoardName><SerialNumber>42</SerialNumber></BoardInfo>"
    "<Variable><TRIG Mode=\"a\"><ID0>1</ID0><ID1>2</ID1></TRIG><RangeDef><ID0>10</ID0></RangeDef></Variable>"
    "<ChannelProperties><AI0 Default=\"Voltage\"><Range Unit=\"V\"><ID0>10</ID0></Range></AI0></ChannelProperties>"
    "</Properties>";
constexpr const char* kBaseEeprom = "<BaseEEPROM><BoardInfo><SerialNumber>0012AB7F</SerialNumber>"
                                    "<SelfCal><Date/></SelfCal></BoardInfo><CalMethod><AI_ADC>"
                                    "<Range Default=\"1\"><ID0>1</ID0><ID1>10</ID1></Range></AI_ADC></CalMethod>"
                                    "</BaseEEPROM>";

constexpr std::array<const char*, 3> kDocuments {"boardproperties", "baseeeprom", "baseeepromselfcal"};

std::shared_ptr<pugi::xml_document> documentOf(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(text);
    return document;
}

// Board 0 with a property, base EEPROM and self-calibration document.
class Bench {
public:
    Bench()
    {
        boards_.record(0).m_acq_prop_used = 1;
        QorinBoard& board = fuzz::ScopedBoards::board(0);
        board.setPropertyDoc(documentOf(kProperties));
        board.setBaseEepromXml(documentOf(kBaseEeprom), 4);
        board.setSelfCalEepromXml(documentOf("<BaseEEPROM><SelfCal><AI0/></SelfCal></BaseEEPROM>"), 4);
    }
    std::string text() const
    {
        const QorinBoard& board = fuzz::ScopedBoards::board(0);
        return xpugi::toString(*board.getPropertyDoc(), false) + xpugi::toString(*board.getBaseEepromXml(), false) +
               xpugi::toString(*board.getSelfCalEepromXml(), false);
    }
    // Every document prints to a text that reads back to the same text.
    void checkWellFormed() const
    {
        const QorinBoard& board = fuzz::ScopedBoards::board(0);
        const pugi::xml_document* documents[] = {board.getPropertyDoc(), board.getBaseEepromXml().get(),
                                                 board.getSelfCalEepromXml().get()};
        for (const pugi::xml_document* document : documents) {
            const std::string printed = xpugi::toString(*document, false);
            pugi::xml_document again;
            FUZZ_CHECK(again.load_string(printed.c_str()));
            FUZZ_CHECK(xpugi::toString(again, false) == printed);
        }
    }

private:
    fuzz::ScopedBoards boards_ {1};
};

std::string_view nextField(std::string_view& rest)
{
    const size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

bool isPlainName(const std::string& text)
{
    const size_t first = text.rfind('@', 0) == 0 ? 1 : 0;
    if (text.size() <= first)
        return false;
    const auto start = static_cast<unsigned char>(text[first]);
    return (std::isalpha(start) != 0 || start == '_') &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
           });
}

// An element's text is kept as XML reads it, a CR LF as one line end, which the getter gives as
// one blank; an attribute keeps both.
std::string trimmedLine(const std::string& text, bool elementText)
{
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    std::string line = first == std::string::npos ? std::string()
                                                   : text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
    for (size_t end = line.find("\r\n"); elementText && end != std::string::npos; end = line.find("\r\n", end))
        line.erase(end, 1);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

} // namespace fuzz_param_xml

QN_FUZZ_TARGET(param_xml)
{
    using namespace fuzz_param_xml;
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const std::string subPath(nextField(rest));
    const std::string item(nextField(rest));
    const std::string value(nextField(rest));
    const std::string target = std::string("BoardId0/") + kDocuments[data[0] % kDocuments.size()] +
                               (subPath.empty() ? "" : "/" + subPath);

    const Bench bench;
    const std::string before = bench.text();
    const int32_t result = InternalSetParamXML_str(target, item, value);
    bench.checkWellFormed();
    if (result != 0) {
        FUZZ_CHECK(bench.text() == before);
        return 0;
    }

    std::string answer;
    const int32_t read = InternalGetParamXML_str(target, item, answer);
    int32_t length = -1;
    FUZZ_CHECK(InternalGetParamXML_strLEN(target, item, &length) == read);
    FUZZ_CHECK(length == (read > 0 ? 0 : static_cast<int32_t>(answer.size())));
    FUZZ_CHECK(answer.find_first_of("\r\n") == std::string::npos);
    // The getter finds the target's node by name only, the setter by XPath first.
    pugi::xml_document fragment;
    const bool isFragment = fragment.load_string(value.c_str()) && fragment.first_child();
    if (subPath.empty() && isPlainName(item) && !isFragment && !value.empty() && value.find('\0') == std::string::npos)
        FUZZ_CHECK(read == 0 && answer == trimmedLine(value, item.front() != '@'));
    return 0;
}
