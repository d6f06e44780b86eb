// The instances of the self-measurement engine: one per step record type.
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_acq_setup.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor_queries.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_test_case.h"
#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test.h"

template class SelfMeasExecutor<HWChecksAITestTest>;
template class SelfMeasExecutor<ModeChecksAITestTest>;
