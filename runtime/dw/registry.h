#pragma once
// The one way this runtime keeps a registry (the view catalogue, the saveas writers, the
// menu's sheet openers): the application object owns the instance in use and makes it
// current with setOwned; a test holds a Scope, so nothing it registers outlives it.
#include <atomic>

namespace kelo {

template <class T> class Registry {
public:
    // The instance in use: the innermost Scope's, else the owner's, else one the process
    // keeps for itself (a program without an application object, such as the benchmark).
    static T& current()
    {
        if (T* r = scoped_.load())
            return *r;
        if (T* r = owned_.load())
            return *r;
        static T own;
        return own;
    }
    // Makes `registry` the owner's (null: none).
    static void setOwned(T* registry) { owned_.store(registry); }

    // While it lives, an empty instance of its own is in use; then the earlier one again.
    class Scope {
    public:
        Scope()
            : saved_(scoped_.exchange(&own_))
        {
        }
        ~Scope() { scoped_.store(saved_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T own_;
        T* saved_;
    };

private:
    static inline std::atomic<T*> scoped_ { nullptr };
    static inline std::atomic<T*> owned_ { nullptr };
};

} // namespace kelo
