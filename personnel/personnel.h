#pragma once
// The windows of departments, positions, users and employees.

namespace kelo {

// Gives the menu's sheet items of this folder their windows.
void registerPersonnelWindows();

} // namespace kelo
