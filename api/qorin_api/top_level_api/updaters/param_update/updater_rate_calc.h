#pragma once

#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"

// The parameter updaters' rate calculations as the acquisition setters ask for them: the
// oversampling calculation and the board's clock path. The library installs it when it loads.
acq::IfAcqRateCalc& updaterRateCalc();
