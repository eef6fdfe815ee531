#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/component.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"

namespace platform {
namespace {

void LogRoutineFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        log::Error("A routine ended with an exception of unknown type");
    }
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
        if (r.root.promise().exception) LogRoutineFailure(r.root.promise().exception);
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
    for (size_t i = 0; i < records_.size(); ++i)
        Finish(*records_[i]);
    records_.clear();
    needsCompact_ = false;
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
        bool ready = false;
        try {
            switch (r.wait) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::Seconds:
                    ready = now >= r.resumeTime;
                    break;
                case WaitKind::Until:
                    ready = !r.predicate || r.predicate();
                    break;
                case WaitKind::While:
                    ready = !r.predicate || !r.predicate();
                    break;
                case WaitKind::EndOfFrame:
                case WaitKind::None:
                    break;
            }
        } catch (...) {
            LogRoutineFailure(std::current_exception());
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
