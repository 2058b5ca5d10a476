#include "attendance.h"

namespace kelo {

void registerAttendanceWindows() { }

} // namespace kelo
