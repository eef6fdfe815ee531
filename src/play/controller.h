#pragma once
// `Controller`: a component that holds an authored list of containers and plays, pauses, resumes
// and aborts them by position or by id, keeping the running players of each container id.
//
// `Controller<>` is the non-generic base that other code holds controllers through; each family
// derives from `Controller<Container, Player>` and registers with `Controller<>` as its base, adding
// the two authored fields of the generic controller:
//
//   GW_REFLECT(Orvelle::Tools::FamilyController, "Orvelle.Tools.FamilyController", Orvelle::Tools::Controller<>)
//       .Field("positionPlay", &Orvelle::Tools::FamilyController::positionPlay)
//       .Field("resources", &Orvelle::Tools::FamilyController::resources);
//
// Walks. Playing calls a container's Play, and pausing, resuming and aborting call player hooks:
// game code that may destroy this controller or its object, play more, or release players. Every
// walk goes by index, re-reads what it walks after each call, and stops once this controller is
// gone. A walk over the players of an id visits the players registered when it began, in the
// order they were registered, each at most once, and none that was released meanwhile. A hook
// that throws ends the walk, and the exception reaches the caller.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/authoring/reflect.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "play/container.h"
#include "play/player.h"

namespace Orvelle::Tools {

template <class C = void, class P = void>
class Controller;

template <>
class Controller<void, void> : public platform::Component {
  public:
    // How Play() without arguments chooses containers.
    enum class Mode { Random = 0, Loop = 1, All = 2, Position = 3 };

    // By playMode, at this controller's object: Random plays one drawn uniformly; Loop first
    // moves positionPlay on by one (wrapping) and plays that one; All plays each in list order;
    // Position plays positionPlay clamped to the list. Nothing with no containers.
    virtual void Play() = 0;
    // resources[index]; an index outside the list is logged and plays nothing.
    virtual void Play(int index) = 0;
    // Every container whose Id is `id` (exact), in list order.
    virtual void Play(const std::string& id) = 0;
    // For each container in list order: Pause(its Id).
    virtual void Pause() = 0;
    // Every running player registered under `id`, first registered first.
    virtual void Pause(const std::string& id) = 0;
    virtual void Resume() = 0;
    virtual void Resume(const std::string& id) = 0;
    virtual void Abort() = 0;
    virtual void Abort(const std::string& id) = 0;
    // How long the players of `id` still run: 0 with none, -1 once one is endless, else the longest.
    virtual float GetLifetime(const std::string& id) = 0;

  protected:
    GW_REFLECT_ACCESS;

    Mode playMode = Mode::Random;  // authored
};

template <class C, class P>
class Controller : public Controller<> {
    static_assert(std::is_base_of_v<Container<P>, C>, "C must be a container over P");
    static_assert(std::is_base_of_v<Player<>, P>, "P must be a player");

  public:
    void Play() override;
    void Play(int index) override;
    void Play(const std::string& id) override;
    void Pause() override { ForEachContainer(&Controller::Pause); }
    void Pause(const std::string& id) override {
        ForEachPlayer(id, [](P& p) { p.Pause(); });
    }
    void Resume() override { ForEachContainer(&Controller::Resume); }
    void Resume(const std::string& id) override {
        ForEachPlayer(id, [](P& p) { p.Resume(); });
    }
    void Abort() override { ForEachContainer(&Controller::Abort); }
    void Abort(const std::string& id) override {
        ForEachPlayer(id, [](P& p) { p.Abort(); });
    }
    float GetLifetime(const std::string& id) override;

    // The containers, in authored order.
    std::vector<C>& Resources() { return resources; }

  protected:
    GW_REFLECT_ACCESS;

    // Forgets `item`: removes it from the list of its controllerId (the entry stays, maybe empty).
    virtual void Released(P& item);
    // Appends this controller's Released to item.onRelease.
    virtual void AddRelease(P& item);

    int positionPlay = 0;      // authored ("index initial"): the position for Loop and Position
    std::vector<C> resources;  // authored, in order
    // The running players of each container id, in registration order.
    std::map<std::string, std::vector<std::shared_ptr<P>>, std::less<>> containers;

  private:
    void AddPlayer(const std::string& id, std::shared_ptr<P> p);
    // The release callback: every item it is called with was registered as a P.
    void OnPlayerReleased(Player<>& item) { Released(static_cast<P&>(item)); }

    using IdCall = void (Controller::*)(const std::string&);
    void ForEachContainer(IdCall call);
    template <class F>
    void ForEachPlayer(const std::string& id, F call);

    uint64_t registrations_ = 0;  // the last registration number handed out
};

template <class C, class P>
void Controller<C, P>::Play() {
    const int n = static_cast<int>(resources.size());
    if (n == 0) return;
    switch (playMode) {
        case Mode::Random:
            Play(platform::SharedRandom().Range(0, n));
            return;
        case Mode::Loop:
            // Kept within the list whatever was authored, negative positions included; reduced
            // before the step, so that no authored position overflows.
            positionPlay = (positionPlay % n + 1 + n) % n;
            Play(positionPlay);
            return;
        case Mode::All: {
            const platform::Ref<Controller<>> self(this);
            for (size_t i = 0; i < resources.size(); ++i) {
                Play(static_cast<int>(i));
                if (!self) return;
            }
            return;
        }
        case Mode::Position:
            Play(positionPlay < 0 ? 0 : positionPlay >= n ? n - 1 : positionPlay);
            return;
    }
    platform::log::Error(GetSceneObject().Path() + ": no play mode " +
                         std::to_string(static_cast<int>(playMode)) + "; played nothing");
}

template <class C, class P>
void Controller<C, P>::Play(int index) {
    if (index < 0 || static_cast<size_t>(index) >= resources.size()) {
        platform::log::Error(GetSceneObject().Path() + ": no container at index " + std::to_string(index) +
                             " of " + std::to_string(resources.size()) + "; played nothing");
        return;
    }
    const platform::Ref<Controller<>> self(this);
    const std::string id = resources[static_cast<size_t>(index)].Id();  // the container may change
    std::shared_ptr<P> player = resources[static_cast<size_t>(index)].Play(GetSceneObject());
    if (!self) return;  // the player runs on, unowned
    AddPlayer(id, std::move(player));
}

template <class C, class P>
void Controller<C, P>::Play(const std::string& id) {
    const platform::Ref<Controller<>> self(this);
    const std::string wanted = id;
    for (size_t i = 0; i < resources.size(); ++i) {
        if (resources[i].Id() != wanted) continue;
        Play(static_cast<int>(i));
        if (!self) return;
    }
}

template <class C, class P>
float Controller<C, P>::GetLifetime(const std::string& id) {
    float result = 0.0f;
    const auto found = containers.find(id);
    if (found == containers.end()) return result;
    for (size_t i = 0; i < found->second.size(); ++i) {
        const float lifetime = found->second[i]->Lifetime();
        if (lifetime == -1.0f || result == -1.0f) {
            result = -1.0f;
        } else if (lifetime > result) {
            result = lifetime;
        }
    }
    return result;
}

template <class C, class P>
void Controller<C, P>::Released(P& item) {
    const auto found = containers.find(item.controllerId);
    if (found == containers.end()) return;
    auto& list = found->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

template <class C, class P>
void Controller<C, P>::AddRelease(P& item) {
    item.onRelease.Add(Player<>::PlayerEvent::Handler::template Bind<&Controller::OnPlayerReleased>(this));
}

template <class C, class P>
void Controller<C, P>::AddPlayer(const std::string& id, std::shared_ptr<P> p) {
    if (!p) return;
    p->controllerId = id;
    const platform::Ref<Controller<>> self(this);
    AddRelease(*p);
    if (!self) return;
    p->registration_ = ++registrations_;
    // The list is found again after AddRelease: an override may have played more.
    auto found = containers.find(id);
    if (found == containers.end()) found = containers.emplace(id, std::vector<std::shared_ptr<P>>{}).first;
    found->second.push_back(std::move(p));
}

template <class C, class P>
void Controller<C, P>::ForEachContainer(IdCall call) {
    const platform::Ref<Controller<>> self(this);
    for (size_t i = 0; i < resources.size(); ++i) {
        const std::string id = resources[i].Id();  // held: the call may change the list
        (this->*call)(id);
        if (!self) return;
    }
}

template <class C, class P>
template <class F>
void Controller<C, P>::ForEachPlayer(const std::string& id, F call) {
    const platform::Ref<Controller<>> self(this);
    const std::string key = id;
    const uint64_t last = registrations_;  // players registered later are not visited
    uint64_t visited = 0;                  // the registration number of the last one visited
    for (;;) {
        const auto found = containers.find(key);
        if (found == containers.end()) return;
        // Registration numbers rise along the list: the next one to visit is the first above
        // `visited`, wherever removals during the last call moved it.
        std::shared_ptr<P> next;
        for (const auto& p : found->second) {
            if (p->registration_ > visited) {
                next = p;
                break;
            }
        }
        if (!next || next->registration_ > last) return;
        visited = next->registration_;
        call(*next);  // `next` keeps the player alive through the call
        if (!self) return;
    }
}

}  // namespace Orvelle::Tools
