#pragma once

// Marks of the 8652 multi-input board variants, shared by the strategies of one board (the
// analog-input updater and the ADC reset): the standard and the custom-A board. No data, no
// operations.

struct qorin8652_multi_common {
    virtual ~qorin8652_multi_common() = default;
};
struct qorin8652_multi_std : virtual qorin8652_multi_common {};
struct qorin8652_multi_custa : virtual qorin8652_multi_common {};
