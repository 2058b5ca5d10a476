#include "handler.h"

#include <cstdio>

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
    } catch (const NullObjectError&) {
        // A call on a missing object ends this handler only.
    } catch (const std::exception& e) {
        // Not an error a handler expects: it ends the handler too, but is said, not hidden.
        std::fprintf(stderr, "kelo: a handler ended on an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fputs("kelo: a handler ended on an unexpected error of unknown kind\n", stderr);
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
