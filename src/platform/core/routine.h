#pragma once
// Frame-stepped routines, as C++20 coroutines.
//
//   platform::Routine Blink(Lamp* lamp) {
//       for (;;) {
//           lamp->Toggle();
//           co_await platform::Seconds{0.5f};
//       }
//   }
//   component->StartRoutine(Blink(lamp));
//
// A `Routine` is created suspended. Starting it on a component runs its first step at once, inside
// the start, up to its first wait. It then resumes at the frame step its wait names (see
// frame_loop.h): `NextFrame`, `Seconds` (game clock), `Until` and `While` (predicate asked once per
// frame, from the next frame on) resume with the frame's routine pass; `EndOfFrame` resumes after
// drawing. Awaiting another `Routine` runs it to its end in place (its first step at once).
//
// A routine belongs to the component it was started on: it is stopped when that component, or its
// scene object, is destroyed or deactivated, or by `StopRoutine`. Stopping destroys the coroutine
// frame (locals are destroyed; a nested routine is stopped with it). An exception that escapes a
// step or a condition ends that routine only, with a log line naming the owner's class and object
// path; the frame's other routines go on.
//
// Resuming allocates nothing; starting allocates the coroutine frame and one record.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

struct RoutineRecord;

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from another runs it to its end; its exception, if any, is rethrown.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };
    NestedAwaiter operator co_await() & noexcept { return {handle_}; }
    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

// What a routine waits for. Each is awaited with co_await inside a Routine.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled). Zero or less waits one frame.
struct Seconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) at which `predicate` answers true. The predicate
// may stop its own routine, or deactivate or destroy its owner: the routine then ends without
// resuming.
//
// GCC 12 destroys some temporaries made inside a co_await expression twice: an aggregate
// awaitable holding a callable, and a lambda that captures a string or a shared_ptr by value.
// Until and While have constructors for the first; for the second, capture pointers, references
// or handles, or name the condition before the co_await:
//   const auto ready = [name] { return Lookup(name) != nullptr; };
//   co_await platform::Until{ready};
struct Until {
    explicit Until(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) at which `predicate` answers false; as Until.
struct While {
    explicit While(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Names one started routine. Stale handles are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace platform
