#pragma once
// The event-dispatch boundary. Every handler the runtime runs (window events, control
// clicks, menu items, the application's create/open/destroy) runs through runHandler.
// Two things end a running handler early without crashing the program (anything else
// thrown ends it too, and is written to standard error):
//  - a call on a missing object: code dereferences through need(p), which throws
//    NullObjectError when p is null; the innermost boundary catches it and the handler
//    just ends (the code that triggered it carries on);
//  - halt() and restart(): once they have run, nothing of the running handlers may run
//    on, so HandlerEnd unwinds every boundary up to the innermost event loop.
// Exceptions never cross an event loop or a Qt frame: modal loops open a LoopScope, and
// endHandler()/need() only matter inside a handler.
#include <exception>
#include <functional>
#include <utility>

namespace kelo {

// A call on a missing object.
struct NullObjectError : std::exception {
    const char* what() const noexcept override { return "null object reference"; }
};

// Ends every running handler (thrown by halt and restart).
struct HandlerEnd : std::exception {
    const char* what() const noexcept override { return "handler ended"; }
};

// Runs f as a handler. Returns true when it ran to its end, false when a null-object
// error or HandlerEnd ended it. Any other exception ends the handler as well (false),
// and its text is written to standard error: a handler never takes the program down,
// and a fault is never hidden like an expected end.
bool runHandler(const std::function<void()>& f);

// True while a handler runs since the innermost event loop started.
bool inHandler();

// Ends the running handlers (throws HandlerEnd) when called inside one; otherwise does nothing.
void endHandler();

// Checks a reference before a call on it: returns p, or throws NullObjectError when it is null.
template <class T> T* need(T* p)
{
    if (!p)
        throw NullObjectError();
    return p;
}

// Wraps a callback so that it runs as a handler: connect(button, &QPushButton::clicked, guarded(f)).
template <class F> auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) { runHandler([&] { f(std::forward<decltype(args)>(args)...); }); };
}

// Opened around a nested event loop: handlers run inside the loop count from zero again,
// so nothing thrown inside them unwinds into the loop.
class LoopScope {
public:
    LoopScope();
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    int savedDepth_;
};

} // namespace kelo
