#pragma once

// Puts the device table into enclosure and slot order (no enclosure or slot sorts last) and
// drops the boards without enclosure from the count. Raises std::runtime_error "Singleton not
// instantiated" without the board manager when there are two records or more.
void SortDeviceTable();
