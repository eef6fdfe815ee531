#pragma once
// `Container`: an authored description of one playable thing, known by an id. Playing it at a
// scene object makes a player. Containers are plain records held by value in a controller's
// authored list.
//
// `Container<>` holds the id and is what the authoring format registers (as
// "Orvelle.Tools.Container"); each family's container derives from `Container<P>` and registers
// with `Container<>` as its base. A family's Play makes its player, fills `elements`, calls Hold
// on it and returns it.

#include <memory>
#include <string>
#include <type_traits>

#include "game/catalogue/guid_select.h"
#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "play/player.h"

namespace Orvelle::Tools {

template <class T = void>
class Container;

template <>
class Container<void> {
  public:
    Container() = default;
    explicit Container(std::string id) : name{std::move(id)} {}
    virtual ~Container() = default;
    Container(const Container&) = default;
    Container& operator=(const Container&) = default;

    // The container's id.
    const std::string& Id() const { return name.value; }
    // The display name of that id in the id catalogue (GUIDSelect).
    std::string Name() const { return name.Name(); }

  private:
    GW_REFLECT_ACCESS;

    GUIDSelect name;  // authored
};

template <class T>
class Container : public Container<> {
    static_assert(std::is_base_of_v<Player<>, T>, "a container makes players");

  public:
    using Container<>::Container;

    // Plays at `obj` and returns the new, held player; nullptr when there is nothing to play.
    // It must not change the list of the controller that holds this container, and must not
    // touch this container after calling game code that may destroy that controller.
    virtual std::shared_ptr<T> Play(platform::SceneObject& obj) = 0;
};

}  // namespace Orvelle::Tools
