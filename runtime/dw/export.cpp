#include "export.h"

namespace kelo {

void registerExportWriters() { }

} // namespace kelo
