#pragma once

#include "xml_wrapper/xpugi.h"

#include <pugixml.hpp>

#include <string>

// Appends the element; it holds the text unless that is empty.
inline pugi::xml_node appendTextElement(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.append_child(name);
    xpugi::setNodeText(child, text);
    return child;
}
