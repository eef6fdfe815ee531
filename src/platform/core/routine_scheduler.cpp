#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/class_name.h"
#include "platform/core/component.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// "Lamp on 'room/lamp'": the component a routine belongs to, for a log line.
std::string DescribeOwner(ObjectId owner) {
    const auto* component = dynamic_cast<const Component*>(Object::Resolve(owner));
    if (component == nullptr) return "a component that is being destroyed";
    const std::string path = component->GetSceneObject().Path();
    return ClassName(*component) + " on " + log::Quoted(path);
}

// `step` says what threw: the routine's own code or the condition it waits on.
void LogRoutineFailure(const RoutineRecord& record, const char* step, std::exception_ptr failure) {
    std::string what;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = log::Quoted(e.what());
    } catch (...) {
        what = "an exception of unknown type";
    }
    log::Error(std::string("A routine of ") + DescribeOwner(record.owner) + " ended: its " + step +
               " threw " + what);
}

}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(const Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId_++;
    record->owner = owner.Id();
    record->root = routine.Release();
    record->leaf = record->root;
    record->scheduler = this;
    record->root.promise().record = record.get();
    RoutineRecord& r = *record;
    records_.push_back(std::move(record));
    const RoutineHandle handle{r.id};
    ++passDepth_;  // the first step may start or stop routines; keep records in place meanwhile
    StepRecord(r);
    --passDepth_;
    const bool ended = r.finished;
    if (passDepth_ == 0) Compact();
    return ended ? RoutineHandle{} : handle;
}

void RoutineScheduler::BeginWait(RoutineRecord& record, WaitKind kind) {
    record.wait = kind;
    // An end-of-frame wait begun before this frame's end pass resumes in it; any other wait begun
    // inside a frame resumes from the next frame on.
    const bool sameFrame = kind == WaitKind::EndOfFrame ? !inEndPass_ : !inFrame_;
    record.readyFrame = clock_.FrameCount() + (sameFrame ? 0 : 1);
    record.predicate = nullptr;
}

float RoutineScheduler::Time() const { return clock_.Time(); }

void RoutineScheduler::StepRecord(RoutineRecord& r) {
    r.running = true;
    r.wait = WaitKind::None;
    r.leaf.resume();
    r.running = false;
    if (r.root.done()) {
        if (r.root.promise().exception) LogRoutineFailure(r, "step", r.root.promise().exception);
        Finish(r);
    } else if (r.stopRequested) {
        Finish(r);
    }
}

void RoutineScheduler::Finish(RoutineRecord& r) {
    if (r.finished) return;
    r.finished = true;
    r.predicate = nullptr;
    if (r.root) {
        // Destroying the root destroys its locals, and with them any nested routine it awaits.
        r.root.destroy();
        r.root = {};
    }
    r.leaf = {};
    needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& r : records_) {
        if (r->id != handle.id || r->finished) continue;
        if (r->running) {
            r->stopRequested = true;
        } else {
            Finish(*r);
        }
        break;
    }
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    // Index walk: finishing a routine destroys its frame, which may stop further routines.
    for (size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& r = *records_[i];
        if (r.owner != owner || r.finished) continue;
        if (r.running) {
            r.stopRequested = true;
        } else {
            Finish(r);
        }
    }
    if (passDepth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& r : records_) {
        if (r->id == handle.id) return !r->finished && !r->stopRequested;
    }
    return false;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->finished; }));
}

void RoutineScheduler::Clear() {
    // A routine (or its condition) may be running right now, below us on the stack: it is only
    // marked, and its frame goes when its step returns.
    for (size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& r = *records_[i];
        if (r.running) {
            r.stopRequested = true;
        } else {
            Finish(r);
        }
    }
    if (passDepth_ == 0) {
        records_.clear();
        needsCompact_ = false;
    }
}

bool RoutineScheduler::IsReady(RoutineRecord& r, float now) {
    switch (r.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return now >= r.resumeTime;
        case WaitKind::Until:
            return !r.predicate || r.predicate();
        case WaitKind::While:
            return !r.predicate || !r.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFramePass() {
    const uint64_t frame = clock_.FrameCount();
    const float now = clock_.Time();
    ++passDepth_;
    // Index walk with the length re-read: routines started during the pass are appended and
    // checked too, but their waits began this frame, so they are not resumed before the next.
    for (size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& r = *records_[i];
        if (r.finished || r.running) continue;
        if (Object::Resolve(r.owner) == nullptr) {
            Finish(r);
            continue;
        }
        if (r.readyFrame > frame) continue;
        // Asking the condition counts as running the routine: a condition that stops its own
        // routine, or deactivates or destroys its owner, only marks it, and the routine ends once
        // the condition has returned (its callable is not destroyed under its own call).
        r.running = true;
        bool ready = false;
        try {
            ready = IsReady(r, now);
        } catch (...) {
            r.running = false;
            LogRoutineFailure(r, "condition", std::current_exception());
            Finish(r);
            continue;
        }
        r.running = false;
        if (r.stopRequested) {
            Finish(r);
            continue;
        }
        if (ready) StepRecord(r);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFramePass() {
    const uint64_t frame = clock_.FrameCount();
    ++passDepth_;
    inEndPass_ = true;
    for (size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& r = *records_[i];
        if (r.finished || r.running || r.wait != WaitKind::EndOfFrame) continue;
        if (Object::Resolve(r.owner) == nullptr) {
            Finish(r);
            continue;
        }
        if (r.readyFrame > frame) continue;  // begun during this very pass
        StepRecord(r);
    }
    inEndPass_ = false;
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(records_, [](const auto& r) { return r->finished; });
}

}  // namespace platform
