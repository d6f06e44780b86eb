#pragma once

// The export mutexes sit in a leaf target, so that the internal paths below the exports can
// take them too.
#include "qorin_api/model/export_mutex/api_mutex.h"
