#pragma once

#include <pugixml.hpp>

#include <string>

namespace qorinet_srv {

// The values of the server daemon that survive a restart, in "qorinet_srv.xml" of its
// writable directory. Every change is saved at once; a file that cannot be read as the
// daemon's own is replaced by the empty default document. Used by the main thread only.
class NodeSettings {
public:
    NodeSettings();
    NodeSettings(const NodeSettings&) = delete;
    NodeSettings& operator=(const NodeSettings&) = delete;

    // Binds the file and loads it. A node title longer than a node name may be, or one that is
    // not XML text or refers to U+0000 or to an entity XML does not predefine, is not taken,
    // with a warning that names the file; the rest of the file is.
    void setFile(const std::string& path);
    // Keys are plain element names under the root; any other text is never found.
    std::string getValue(const std::string& key, const std::string& defaultValue) const;
    // Stores the value and saves the file (when one is bound). A key that is not a plain
    // element name is refused with an error record and changes nothing.
    void setValue(const std::string& key, const std::string& value);
    std::string getNodeTitle() const;
    // Saves only when the title differs from the stored one.
    void setNodeTitle(const std::string& title);
    // The empty default document; not saved.
    void resetToDefault();

    // The document as it is saved.
    std::string toText() const;

private:
    void save() const;
    void dropUnusableTitle();

    pugi::xml_document document_;
    std::string filePath_;
};

} // namespace qorinet_srv
