#include "handler.h"

namespace kelo {
namespace {
int depth = 0; // boundaries open since the innermost event loop
} // namespace

bool runHandler(const std::function<void()>& f)
{
    if (!f)
        return true;
    ++depth;
    bool ok = false;
    try {
        f();
        ok = true;
    } catch (const HandlerEnd&) {
        if (depth > 1) {
            --depth;
            throw; // unwind to the outermost boundary of this loop
        }
    } catch (...) {
        // A null-object error (or anything else) ends this handler only.
    }
    --depth;
    return ok;
}

bool inHandler() { return depth > 0; }

void endHandler()
{
    if (depth > 0)
        throw HandlerEnd();
}

LoopScope::LoopScope()
    : savedDepth_(depth)
{
    depth = 0;
}
LoopScope::~LoopScope() { depth = savedDepth_; }

} // namespace kelo
