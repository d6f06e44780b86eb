// "TEDSData" documents of clients and simulated boards: read into a TEDS data object with its
// description, written again, and the written document read back to the same text, unless the
// print mended a text of it that is not XML text.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"
#include "xml_wrapper/xml_print_repair.h"

#include <boost/algorithm/hex.hpp>
#include <boost/lexical_cast.hpp>

#include <string>

QN_FUZZ_TARGET(teds_xml)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto object = std::make_shared<teds::TEDSData>();
    TEDSXmlConverter converter(object);
    converter.setDescription(std::make_shared<teds::TEDSDescription>());
    try {
        if (!converter.readXmlText(text.c_str()))
            return 0;
    } catch (const boost::algorithm::hex_decode_error&) {
        return 0; // malformed hex text
    } catch (const boost::bad_lexical_cast&) {
        return 0; // malformed number
    }
    const std::string written = converter.toXmlString();
    auto again = std::make_shared<teds::TEDSData>();
    TEDSXmlConverter reader(again);
    reader.setDescription(std::make_shared<teds::TEDSDescription>());
    if (xpugi::firstUnreadableItem(*converter.toXmlDocument())) {
        // Mended, it need not read back: a version letter of one byte that begins no
        // character, for one, is written as U+FFFD, which no one-byte letter reads.
        try {
            reader.readXmlText(written.c_str());
        } catch (const boost::bad_lexical_cast&) {
        }
        return 0;
    }
    FUZZ_CHECK(reader.readXmlText(written.c_str()));
    FUZZ_CHECK(reader.toXmlString() == written);
    return 0;
}
