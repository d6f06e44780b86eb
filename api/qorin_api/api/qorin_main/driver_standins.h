#pragma once

// What driver start-up needs of modules that are not built yet.

#include "uni/singleton.h"

// Stand-in: the TEDS sensor identification's parser manager replaces it; Init loads nothing.
class QorinTEDSParserMgr : public uni::Singleton<QorinTEDSParserMgr> {
    friend class uni::Singleton<QorinTEDSParserMgr>;

public:
    void Init() {}

private:
    QorinTEDSParserMgr() = default;
};
