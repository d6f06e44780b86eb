#include "qorinet_api/server/src/hxcor_entry_points.h"

HxcorEntryPoints hxcorEntryPoints;
