#pragma once

// The grammar of template description texts: templates made of a header, statements and
// ENDTEMPLATE, then the keycode line. The parser builds one Template per template with its
// nodes; a syntax error ends the parse, keeping the templates completed before it.

#include "qorin_api/top_level_api/teds/tdl_scanner.h"
#include "qorin_api/top_level_api/teds/tdl_template.h"
#include "qorin_api/top_level_api/teds/tdl_unit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace teds::tdl {

// What one parse builds; it lives as long as the parse.
struct TdlParseContext {
    std::unique_ptr<Template> current;              // the template being read
    std::vector<std::unique_ptr<Template>> completed; // those whose ENDTEMPLATE was reached
};

// Select cases and structure arrays nest at most this deep; deeper is a syntax error.
constexpr std::size_t kMaxTdlNesting = 16;
// A number text longer than this is a syntax error.
constexpr std::size_t kMaxTdlNumberLength = 99;

class TdlParser {
public:
    enum Result : int { Accepted = 0, SyntaxError = 1 };

    TdlParser(TdlScanner& scanner, TdlParseContext& context) : scanner_(scanner), context_(context) {}
    Result parse();

private:
    struct Container {
        std::unique_ptr<nodes::Node> node;
        uint64_t caseValue = 0; // of the last CASE line; 0 for a structure array
    };
    struct PropertyStatement;

    void advance();
    bool at(int kind) const { return token_.kind == kind; }
    std::string_view expect(int kind);
    void separator();
    void blankLines();
    int64_t integer();
    std::string_view number();

    void templateDefinition();
    void statementList();
    bool statement();
    void enumeration();
    UnitNumbers unitList();
    void property();
    nodes::AccessLevel access();
    std::unique_ptr<nodes::Node> buildProperty(const PropertyStatement& statement);
    void selectCase();
    void structArray();

    void push(std::unique_ptr<nodes::Node> container);
    void pop();
    void attachToTemplate(std::unique_ptr<nodes::Node> node);
    void attachToContainer(std::unique_ptr<nodes::Node> node);

    TdlScanner& scanner_;
    TdlParseContext& context_;
    Token token_;
    std::vector<Container> containers_;
};

} // namespace teds::tdl
