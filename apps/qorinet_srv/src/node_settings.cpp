#include "qorinet_srv/src/node_settings.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_srv/src/qnsrv_logger.h"
#include "uni/log_text.h"
#include "uni/safe_file_writer.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <cctype>
#include <cstring>

namespace qorinet_srv {

namespace {

using uni::log::UniLogSeverityLevel;

constexpr const char* kRootName = "QORINetServer";
constexpr const char* kNodeTitleKey = "NodeTitle";

// Keys are looked up as child elements: only a plain XML name can be one. Anything else
// (a path, an axis, a function) must neither reach an XPath evaluation nor become an element.
bool isPlainElementName(const std::string& key)
{
    if (key.empty())
        return false;
    const auto startChar = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
    const auto nameChar = [&](unsigned char c) { return startChar(c) || std::isdigit(c) || c == '-' || c == '.'; };
    if (!startChar(static_cast<unsigned char>(key.front())))
        return false;
    for (const char c : key)
        if (!nameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The title as the file spells it, its references undecoded: a reference to U+0000 ends the
// text a parse keeps and one to an entity stays as it stands, so only the file's own text tells
// of one.
std::string rawTitleText(const std::string& path)
{
    pugi::xml_document raw;
    if (!raw.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_auto))
        return {};
    const pugi::xml_node text = raw.document_element().child(kNodeTitleKey).text().data();
    return text.type() == pugi::node_pcdata ? text.value() : std::string();
}

} // namespace

NodeSettings::NodeSettings()
{
    resetToDefault();
}

void NodeSettings::resetToDefault()
{
    document_.reset();
    document_.append_child(kRootName);
}

std::string NodeSettings::toText() const
{
    return xpugi::toString(document_, true);
}

void NodeSettings::save() const
{
    if (filePath_.empty())
        return;
    // A failed save keeps the value in memory only; the daemon runs on either way.
    if (const std::error_code failed = uni::writeFileSafely(filePath_, toText(), uni::kSharedFileMode))
        unilogger_QNSRV().log(UniLogSeverityLevel::WARNING, "NodeSettings: saving {} failed: {}", filePath_,
                              failed.message());
}

void NodeSettings::setFile(const std::string& path)
{
    filePath_ = path;
    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "NodeSettings::setFile {}", path);

    const pugi::xml_parse_result loaded = document_.load_file(path.c_str(), pugi::parse_default, pugi::encoding_auto);
    if (!loaded) {
        unilogger_QNSRV().log(UniLogSeverityLevel::INFO,
                              "NodeSettings::setFile XML parsing failed - creating default - status = {}",
                              loaded.description());
        resetToDefault();
        save();
    }
    if (std::strcmp(document_.document_element().name(), kRootName) != 0) {
        unilogger_QNSRV().write(UniLogSeverityLevel::INFO, "NodeSettings::setFile XML root elem invalid - creating default");
        resetToDefault();
        save();
    }
    dropUnusableTitle();
}

// A name beyond its bound would keep discovery's answer from fitting its datagram, one that is
// not XML text would keep strict parsers from reading it. The file keeps it until the next save;
// in memory the title is empty, so that nothing takes it.
void NodeSettings::dropUnusableTitle()
{
    const pugi::xml_node title = document_.document_element().child(kNodeTitleKey);
    const std::string text = title.text().get();
    std::string fault = qorinet_api::takenTextFault(text, qorinet_api::kMaxNodeNameLength, "a node name");
    if (fault.empty())
        fault = xpugi::quotedReferenceFault(rawTitleText(filePath_));
    if (fault.empty())
        return;
    qorinet_api::reportWarning(unilogger_QNSRV(), fmt::format("settings file {}: {} {}; the name is not taken",
                                                              filePath_, kNodeTitleKey, fault));
    title.text().set("");
}

std::string NodeSettings::getValue(const std::string& key, const std::string& defaultValue) const
{
    if (!isPlainElementName(key))
        return defaultValue;
    const pugi::xml_node element = document_.document_element().child(key.c_str());
    if (!element)
        return defaultValue;
    return element.text().get();
}

void NodeSettings::setValue(const std::string& key, const std::string& value)
{
    if (!isPlainElementName(key)) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "NodeSettings: invalid key '{}'", uni::loggedText(key));
        return;
    }
    pugi::xml_node root = document_.document_element();
    pugi::xml_node element = root.child(key.c_str());
    if (!element)
        element = root.append_child(key.c_str());
    element.text().set(value.c_str());

    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "setValue XML Dump: {}", toText());
    save();
}

std::string NodeSettings::getNodeTitle() const
{
    return getValue(kNodeTitleKey, "");
}

void NodeSettings::setNodeTitle(const std::string& title)
{
    if (getNodeTitle() != title)
        setValue(kNodeTitleKey, title);
}

} // namespace qorinet_srv
