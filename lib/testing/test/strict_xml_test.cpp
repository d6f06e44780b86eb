#include "testing/strict_xml.h"

#include <gtest/gtest.h>

#include <string>

namespace strict_xml_test {

std::string nested(int levels)
{
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + close;
}

// What expat takes and libxml2 refuses, by an error as well as by a fatal one, is refused with
// libxml2's message and place; what libxml2 only warns of is taken, and so is a depth past its
// own bound.
TEST(StrictXmlError, RefusesWhatLibxml2RefusesAndTakesWhatItWarnsOf)
{
    struct Case {
        std::string document;
        std::string error;
    };
    const Case cases[] = {
        {"<a>x</a>", ""},
        {nested(1000), ""},
        {"<?xml version='2.0'?><a/>", "libxml2: Unsupported version '2.0' at line 1, column 20"},
        // An entity that no declaration read names, beside a DTD that is not loaded: an error,
        // not a fatal one.
        {"<!DOCTYPE a SYSTEM 'a.dtd'>\n<a>&e;</a>", "libxml2: Entity 'e' not defined at line 2, column 7"},
        {"<a xmlns='relative'/>", ""},
        {"<?xml version='1.1'?><a/>", ""},
        {"<a xml:space='x'/>", ""},
        // expat's readings come first.
        {"<a xmlns:p='urn:p'><p:1b/></a>", "with namespaces ('}'): not well-formed (invalid token) at line 1, column 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document.substr(0, 80));
        EXPECT_EQ(qn_testing::strictXmlError(c.document), c.error);
    }
}

TEST(StrictXmlError, ReadsContentInsideAnElement)
{
    EXPECT_EQ(qn_testing::strictContentError("x<b/>y"), "");
    EXPECT_EQ(qn_testing::strictContentError("<?xml version='2.0'?>"),
              "XML or text declaration not at start of entity at line 1, column 9");
}

} // namespace strict_xml_test
