#pragma once
// The windows of attendance, its query and graph, and the wages.

namespace kelo {

// Gives the menu's sheet items of this folder their windows.
void registerAttendanceWindows();

} // namespace kelo
