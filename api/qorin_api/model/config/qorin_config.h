#pragma once

#include "uni/singleton.h"

#include <map>
#include <string>

// The library's run-time switches: a fixed table of named settings, each a type name and a
// value kept as text. Clients may change values before start-up; keys are never added. A driver
// shutdown drops the table, so the next use starts from the initial values.
class QorinConfig : public uni::Singleton<QorinConfig> {
public:
    struct Entry {
        std::string typeName;
        std::string value;
    };
    // Keys compare ignoring ASCII case, in strcasecmp order.
    struct KeyLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Table = std::map<std::string, Entry, KeyLess>;

    // Created with the initial table on first use.
    static QorinConfig& instance();
    // Drops the table; the next use starts from the initial values.
    static void release() { DestroyInstance(); }

    bool contains(const std::string& key) const;
    // A static empty text for an unknown key.
    const std::string& getString(const std::string& key) const;
    // The value is one of the true words ("true", "1", "on", "yes", any case).
    bool getBool(const std::string& key) const;
    // 0 for an unknown key; a value that is not a plain decimal int raises
    // boost::bad_lexical_cast.
    int getInt(const std::string& key) const;
    // 1 when the key exists and took the value (any text), 0 otherwise: nothing is added.
    int setValue(const std::string& key, const std::string& value);

    // In key order.
    const Table& entries() const { return table_; }

private:
    friend class uni::Singleton<QorinConfig>;
    QorinConfig();

    Table table_;
};
