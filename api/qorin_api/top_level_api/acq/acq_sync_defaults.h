#pragma once

// What the acquisition defaults reset needs of the sync connector properties, installed by
// that module (tests install a fake).

namespace acq {

class IfSyncConnectorDefaults {
public:
    virtual ~IfSyncConnectorDefaults() = default;
    // The sync-in mode from the "Default" of "AcqProp" / "SyncSettings" / "SyncIn", through the
    // text setter path; without that node the stored mode becomes PARAM_NOT_USED.
    virtual void SetSyncInDefault(int nBoardNo) = 0;
    // The sync-out connectors from the "SyncOut" defaults of the current sync-in source.
    virtual void SetSyncOutDefaults(int nBoardNo) = 0;
};

// The installed service; a stand-in that does nothing until one is installed.
IfSyncConnectorDefaults& syncConnectorDefaults();
// Install (nullptr: the stand-in) and answer the previous one (the stand-in when none was
// installed). Install before the reset runs.
IfSyncConnectorDefaults* setSyncConnectorDefaults(IfSyncConnectorDefaults* defaults);

} // namespace acq
