#pragma once

#include "qorin_api/sim/test/sim_test_fixture.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace filter_test {

// The report a simulation writes below a fresh "Report" node, indented by two spaces.
template <class Export>
std::string report(Export&& exportState)
{
    pugi::xml_document doc;
    exportState(doc.append_child("Report"));
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_indent | pugi::format_no_declaration);
    return text.str();
}

class FilterSimTest : public sim_test::SimSystemTest {
protected:
    void write(uint32_t offset, uint32_t value) { EXPECT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess); }
    uint32_t read(uint32_t offset) { return SimSystemTest::read(0, 1, offset); }
};

} // namespace filter_test
