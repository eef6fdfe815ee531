/*
 * Passes control between nested coroutines and registers their waits with the scheduler. Nested
 * routines share one record, whose leaf follows the innermost frame: awaiting a child moves it
 * down, and the child's end moves it back up through continuation. Each wait type stores its own
 * frame as leaf, then calls BeginWait with its kind.
 */
#include "platform/core/routine.h"

#include "platform/core/routine_scheduler.h"

namespace platform {

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy its own frame.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    if (p.continuation) {
        // A nested routine ended: its parent goes on, in the same step.
        if (p.record) p.record->leaf = p.continuation;
        // Returning the handle resumes the parent directly, without nesting another resume call on
        // the stack.
        return p.continuation;
    }
    if (p.record) p.record->wait = WaitKind::None;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineRecord* record = parent.promise().record;
    child.promise().record = record;
    child.promise().continuation = parent;
    if (record) record->leaf = child;
    return child;  // the nested routine's first step runs now
}

void Routine::NestedAwaiter::await_resume() const {
    // Runs in the parent, so an exception it does not catch is stored in its promise and climbs
    // one level per nested await.
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->leaf = h;
    r->scheduler->BeginWait(*r, WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->leaf = h;
    r->scheduler->BeginWait(*r, WaitKind::EndOfFrame);
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->leaf = h;
    r->scheduler->BeginWait(*r, WaitKind::Seconds);
    // At game time 12.0, Seconds{0.5f} stores 12.5.
    r->resumeTime = r->scheduler->Time() + seconds;
}

void Until::await_suspend(Routine::Handle h) noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->leaf = h;
    r->scheduler->BeginWait(*r, WaitKind::Until);
    r->predicate = std::move(predicate);
}

void While::await_suspend(Routine::Handle h) noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->leaf = h;
    r->scheduler->BeginWait(*r, WaitKind::While);
    r->predicate = std::move(predicate);
}

}  // namespace platform
