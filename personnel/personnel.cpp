#include "personnel.h"

namespace kelo {

void registerPersonnelWindows() { }

} // namespace kelo
