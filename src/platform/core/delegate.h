#pragma once
// Callbacks. A `Delegate` binds a target and a method; two delegates are equal when both the target
// and the method are the same, so a caller can make a fresh delegate on the same object and method
// to unregister the one it registered earlier. A delegate bound to an engine object holds it by
// weak handle: calling it after the object was destroyed throws `MissingObjectError`.
//
// `MulticastDelegate` is an ordered list of delegates. Removing takes out one occurrence (the last
// one, so that add/remove pairs nest); invoking walks a snapshot, so handlers may add or remove
// handlers while it runs. The snapshot is shared copy-on-write: invoking allocates nothing, and
// changing a list that no walk is holding allocates only when it outgrows its capacity.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class MissingObjectError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// One distinct address per bound method: the method's identity in delegate equality.
template <auto Method>
inline constexpr char kMethodTag = 0;
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
  public:
    Delegate() = default;

    // Bound to `Method` of `target` (a member function pointer).
    template <auto Method, class T>
    static Delegate Bind(T* target) {
        Delegate d;
        d.tag_ = &detail::kMethodTag<Method>;
        if constexpr (std::is_base_of_v<Object, T>) {
            d.targetId_ = target ? target->Id() : ObjectId{};
            d.stub_ = [](const Delegate& self, A... args) -> R {
                Object* object = Object::Resolve(self.targetId_);
                if (object == nullptr) throw MissingObjectError("delegate target was destroyed");
                return (static_cast<T*>(object)->*Method)(std::forward<A>(args)...);
            };
        } else {
            d.target_ = target;
            d.stub_ = [](const Delegate& self, A... args) -> R {
                return (static_cast<T*>(self.target_)->*Method)(std::forward<A>(args)...);
            };
        }
        return d;
    }

    // Bound to `Method` of `target`, an interface that the engine object `owner` implements (a
    // component seen through one of its interfaces). Held weakly like Bind on an engine object:
    // calling it once `owner` is destroyed throws `MissingObjectError`. Equal to every delegate
    // bound this way to the same interface method of the same object.
    template <auto Method, class I>
    static Delegate BindInterface(const Object* owner, I* target) {
        Delegate d;
        d.tag_ = &detail::kMethodTag<Method>;
        d.target_ = target;
        d.targetId_ = owner ? owner->Id() : ObjectId{};
        d.stub_ = [](const Delegate& self, A... args) -> R {
            if (Object::Resolve(self.targetId_) == nullptr)
                throw MissingObjectError("delegate target was destroyed");
            return (static_cast<I*>(self.target_)->*Method)(std::forward<A>(args)...);
        };
        return d;
    }

    // A free or static function.
    template <auto Function>
    static Delegate Bind() {
        Delegate d;
        d.tag_ = &detail::kMethodTag<Function>;
        d.stub_ = [](const Delegate&, A... args) -> R { return Function(std::forward<A>(args)...); };
        return d;
    }

    // Any callable. Equal only to copies of itself.
    template <class F>
    static Delegate From(F&& f) {
        Delegate d;
        d.closure_ = std::make_shared<std::function<R(A...)>>(std::forward<F>(f));
        d.stub_ = [](const Delegate& self, A... args) -> R {
            // Held for the call: the callable may drop the last list entry that owns it.
            const auto keepAlive = self.closure_;
            return (*keepAlive)(std::forward<A>(args)...);
        };
        return d;
    }

    // Safe to call through a reference to a list entry that the call itself removes or moves:
    // every stub reads what it needs from the delegate before calling the target.
    R operator()(A... args) const { return stub_(*this, std::forward<A>(args)...); }
    explicit operator bool() const { return stub_ != nullptr; }

    bool operator==(const Delegate& o) const {
        return stub_ == o.stub_ && tag_ == o.tag_ && target_ == o.target_ && targetId_ == o.targetId_ &&
               closure_ == o.closure_;
    }

    // The engine object this delegate is bound to, if any (nullptr once it is destroyed).
    Object* TargetObject() const { return Object::Resolve(targetId_); }

  private:
    using Stub = R (*)(const Delegate&, A...);
    Stub stub_ = nullptr;
    const void* tag_ = nullptr;
    void* target_ = nullptr;
    ObjectId targetId_;
    std::shared_ptr<std::function<R(A...)>> closure_;
};

template <class Signature>
class MulticastDelegate;

template <class... A>
class MulticastDelegate<void(A...)> {
  public:
    using Handler = Delegate<void(A...)>;
    using List = std::vector<Handler>;

    void Add(const Handler& handler) {
        if (!handler) return;
        Writable().push_back(handler);
    }

    // Removes one occurrence (the last); true when one was removed.
    bool Remove(const Handler& handler) {
        if (!handlers_) return false;
        for (size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i] == handler) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    bool Contains(const Handler& handler) const {
        if (!handlers_) return false;
        for (const auto& h : *handlers_) {
            if (h == handler) return true;
        }
        return false;
    }

    size_t Count() const { return handlers_ ? handlers_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (handlers_ && handlers_.use_count() == 1) {
            handlers_->clear();
        } else {
            handlers_.reset();
        }
    }

    // The handlers as they are now; later changes to the list do not touch the snapshot.
    std::shared_ptr<const List> Snapshot() const { return handlers_; }

    // Calls every handler of a snapshot, in order. An exception ends the walk and reaches the caller.
    void Invoke(A... args) const {
        const auto snapshot = handlers_;
        if (!snapshot) return;
        for (const auto& h : *snapshot)
            h(args...);
    }

  private:
    // The list to change: in place when no snapshot shares it (no allocation once its capacity
    // suffices), otherwise a fresh copy, so that walks of older snapshots are undisturbed.
    List& Writable() {
        if (!handlers_) {
            handlers_ = std::make_shared<List>();
            handlers_->reserve(8);
        } else if (handlers_.use_count() > 1) {
            auto copy = std::make_shared<List>();
            copy->reserve(std::max<size_t>(8, handlers_->capacity()));
            copy->assign(handlers_->begin(), handlers_->end());
            handlers_ = std::move(copy);
        }
        return *handlers_;
    }

    std::shared_ptr<List> handlers_;
};

}  // namespace platform
