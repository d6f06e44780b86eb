#include "xml_wrapper/uri_reference.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/strict_xml.h"

namespace uri_reference_test {

struct Case {
    const char* text;
    bool reference;
};

// Each part of the grammar, taken and refused.
const Case kCases[] = {
    // Absolute, with and without an authority; the scheme's characters.
    {"http://example.com/a/b", true},
    {"urn:example:a", true},
    {"A+B-C.d1:x", true},
    {"http:", true},
    {"mailto:user@example.com", true},
    {"file:///etc/x", true},
    {"a:b//c", true},
    {"1a:b", false},
    {"+a:b", false},
    {":", false},
    {":a", false},
    // Relative: no colon in the first segment, any after it.
    {"", true},
    {"a", true},
    {"./a:b", true},
    {"a/b:c", true},
    {"/a//b", true},
    {"1:b", false},
    // Query and fragment: "/" and "?" in both, one "#".
    {"a?b?c:d/e#f?/:@", true},
    {"?a:b", true},
    {"#", true},
    {"#a#b", false},
    {"a?b[", false},
    {"a#[x]", false},
    // Percent-encoding.
    {"a%41%7e", true},
    {"a%2", false},
    {"a%zz", false},
    {"%", false},
    // Characters no URI holds: blanks, the separators readers join names with, non-ASCII.
    {"urn:a b", false},
    {"urn:a\tb", false},
    {"urn:a}b", false},
    {"urn:a{b", false},
    {"urn:a\\b", false},
    {"urn:a|b", false},
    {"urn:a^b", false},
    {"urn:a`b", false},
    {"urn:\xC3\xA9", false},
    {"urn:\xEF\xBF\xBD", false},
    // Authority: user information, a port of digits, a host of no colon or "@".
    {"//user:pw@host:8080/p", true},
    {"//@", true},
    {"//", true},
    {"http://h:80", true},
    {"http://h:/x", false},
    {"//:", false},
    {"//h:8a/", false},
    {"//a:b:c", false},
    {"//a@b@c", false},
    {"//a]", false},
    // Addresses in brackets: IPv6 (elided, ending in IPv4) and the future form.
    {"http://[::1]/", true},
    {"http://[::]:80/", true},
    {"//[2001:db8:0:0:0:0:2:1]", true},
    {"//[2001:db8::2:1]", true},
    {"//[1:2:3:4:5:6:7::]", true},
    {"//[::ffff:192.0.2.255]", true},
    {"//[1:2:3:4:5:6:1.2.3.4]", true},
    {"//[v1.a:b!]", true},
    {"//[1:2:3:4:5:6:7:8:9]", false},
    {"//[1:2:3:4:5:6:7]", false},
    {"//[1::2::3]", false},
    {"//[:::]", false},
    {"//[12345::]", false},
    {"//[::1.2.3.256]", false},
    {"//[::1.2.3.04]", false},
    {"//[1.2.3.4::]", false},
    {"//[zz]", false},
    {"//[v.a]", false},
    {"//[v1.]", false},
    {"//[::1", false},
    {"//[::1]x", false},
};

// Of the value of a namespace declaration.
std::string declaring(const char* value)
{
    std::string escaped;
    for (const char* c = value; *c != 0; ++c)
        escaped += *c == '&' ? std::string("&amp;") : std::string(1, *c);
    return "<a xmlns:p=\"urn:p\" xmlns=\"" + escaped + "\"><p:b/></a>";
}

// What is taken, every strict reader takes as a namespace name (what libxml2 refuses it does not
// take; some it refuses libxml2 takes, the grammar does not).
TEST(UriReference, TakesTheGrammarsReferencesAndNothingAReaderRefuses)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(xpugi::isUriReference(c.text), c.reference) << c.text;
        if (c.reference) {
            EXPECT_EQ(qn_testing::strictXmlError(declaring(c.text)), "") << c.text;
        }
    }
}

} // namespace uri_reference_test
