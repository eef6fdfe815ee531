// A content rule: authored trigger interactions and interaction controllers that fire each other,
// or themselves, with no delay. At run time the repeat is refused (play/firing_guard.h); here the
// author learns of it before anyone taps, one line per cycle:
//   content/scenes/Bedroom.scene: fires itself with no delay, the repeat refused when played:
//     Root/Bed 'a' -> Root/Lamp 'b' -> Root/Bed 'a'
//
// What it follows, from a trigger interaction's id (every entry of that id) or an interaction
// controller's container id (every container of that id):
//   - trigger selections that fire at once (Orvelle::Tools::ActsAtOnce), to each of their ids on
//     their target; a selection aimed back at its own interaction is skipped when fired, so here
//     too; a global one to its template, whose copies carry the same entries;
//   - selectors of containers that send at once, to each id they play on an interaction
//     controller;
//   - event list calls of FireEvent(id) on a trigger interaction and of Play(id) on an interaction
//     controller.
// Whatever else game code does when called (a hiding place firing its own selections) is not
// visible here; the run-time refusal covers it.
//
// Templates are checked together (a cycle may run through two of them) and named by their file;
// each scene is read again and checked with the templates its references reach, reporting only
// the cycles that pass through the scene itself.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/trigger_interaction.h"
#include "game/trigger_selection.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/event_list.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_file.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "play/interaction.h"

namespace Orvelle::Gloamward {
namespace {

using Orvelle::Tools::InteractionController;

// One firing: an id on a trigger interaction or an interaction controller.
using Node = std::pair<platform::Component*, std::string>;

void AddEventEdges(const platform::EventList& events, std::vector<Node>& out) {
    for (const platform::EventCall& call : events.Calls()) {
        if (call.arg.kind != platform::ArgKind::String) continue;
        platform::Object* target = call.target.Get();
        if (call.method == "FireEvent") {
            if (auto* interaction = dynamic_cast<TriggerInteraction*>(target))
                out.emplace_back(interaction, call.arg.stringValue);
        } else if (call.method == "Play") {
            if (auto* controller = dynamic_cast<InteractionController*>(target))
                out.emplace_back(controller, call.arg.stringValue);
        }
    }
}

// The firings that `node` makes at once.
std::vector<Node> FiredAtOnce(const Node& node) {
    std::vector<Node> out;
    if (auto* interaction = dynamic_cast<TriggerInteraction*>(node.first)) {
        for (const TriggerInteraction::Tuple& entry : interaction->interactions) {
            if (entry.idTriggerType != node.second) continue;
            for (const TriggerSelection& selection : entry.selections) {
                TriggerInteraction* target = selection.From().Get();
                if (target == nullptr || target == interaction || !selection.FiresAtOnce()) continue;
                for (const std::string& id : selection.triggerSelected)
                    out.emplace_back(target, id);
            }
            AddEventEdges(entry.events, out);
        }
    } else if (auto* controller = dynamic_cast<InteractionController*>(node.first)) {
        for (const Orvelle::Tools::InteractionContainer& container : controller->Resources()) {
            if (container.Id() != node.second) continue;
            for (const Orvelle::Tools::Selector& selector : container.selectors) {
                auto* target = dynamic_cast<InteractionController*>(selector.Controller());
                if (target == nullptr || !selector.SendsAtOnce()) continue;
                for (const auto& value : selector.SelectedValues()) {
                    if (value.playType == Orvelle::Tools::Selector::PlayType::Play &&
                        !value.selectedValue.empty())
                        out.emplace_back(target, value.selectedValue);
                }
            }
            AddEventEdges(container.events, out);
        }
    }
    return out;
}

// Every firing that the trigger interactions and interaction controllers of `root`'s tree answer,
// in tree order.
void AddFirings(const platform::SceneObject& root, std::vector<Node>& out) {
    std::vector<TriggerInteraction*> interactions;
    root.GetComponentsInChildren(interactions, true);
    for (TriggerInteraction* interaction : interactions) {
        for (const TriggerInteraction::Tuple& entry : interaction->interactions) {
            const Node node(interaction, entry.idTriggerType);
            if (std::find(out.begin(), out.end(), node) == out.end()) out.push_back(node);
        }
    }
    std::vector<InteractionController*> controllers;
    root.GetComponentsInChildren(controllers, true);
    for (InteractionController* controller : controllers) {
        for (const Orvelle::Tools::InteractionContainer& container : controller->Resources()) {
            const Node node(controller, container.Id());
            if (std::find(out.begin(), out.end(), node) == out.end()) out.push_back(node);
        }
    }
}

// The cycles among the firings reachable from `starts`, one per strongly connected group, each
// as a closed walk that begins and ends at its group's first firing in `starts` order.
class Cycles {
  public:
    explicit Cycles(const std::vector<Node>& starts) {
        for (const Node& start : starts) {
            if (Index(start) == -1) Visit(start);
        }
    }
    const std::vector<std::vector<Node>>& Found() const { return found_; }

  private:
    struct State {
        int index = -1;
        int low = -1;
        bool onStack = false;
        std::vector<Node> next;
    };

    int Index(const Node& node) const {
        const auto found = states_.find(node);
        return found == states_.end() ? -1 : found->second.index;
    }

    // Tarjan's walk, kept recursive: authored chains are short, and content is bounded as a whole.
    // (std::map keeps references to its elements valid while it grows.)
    void Visit(const Node& node) {
        State& state = states_[node];
        state.index = state.low = counter_++;
        state.next = FiredAtOnce(node);
        state.onStack = true;
        stack_.push_back(node);
        for (const Node& next : state.next) {
            if (Index(next) == -1) {
                Visit(next);
                state.low = std::min(state.low, states_[next].low);
            } else if (states_[next].onStack) {
                state.low = std::min(state.low, states_[next].index);
            }
        }
        if (state.low != state.index) return;
        std::vector<Node> group;
        for (;;) {
            Node member = stack_.back();
            stack_.pop_back();
            states_[member].onStack = false;
            const bool last = member == node;
            group.push_back(std::move(member));
            if (last) break;
        }
        const bool selfLoop = std::find(state.next.begin(), state.next.end(), node) != state.next.end();
        if (group.size() > 1 || selfLoop) found_.push_back(Walk(group));
    }

    // A shortest closed walk through the group from its first-seen member.
    std::vector<Node> Walk(const std::vector<Node>& group) {
        const Node first = *std::min_element(
            group.begin(), group.end(),
            [this](const Node& a, const Node& b) { return states_[a].index < states_[b].index; });
        const auto inGroup = [&group](const Node& n) {
            return std::find(group.begin(), group.end(), n) != group.end();
        };
        std::map<Node, Node> cameFrom;
        std::vector<Node> frontier{first};
        for (size_t i = 0; i < frontier.size(); ++i) {
            for (const Node& next : states_[frontier[i]].next) {
                if (!inGroup(next)) continue;
                if (next == first) {
                    std::vector<Node> walk{first};
                    for (Node at = frontier[i]; at != first; at = cameFrom.at(at))
                        walk.push_back(at);
                    walk.push_back(first);
                    std::reverse(walk.begin(), walk.end());
                    return walk;
                }
                if (cameFrom.count(next) == 0 && next != first) {
                    cameFrom.emplace(next, frontier[i]);
                    frontier.push_back(next);
                }
            }
        }
        return {first, first};  // not reached: a group's members reach each other
    }

    std::map<Node, State> states_;
    std::vector<Node> stack_;
    std::vector<std::vector<Node>> found_;
    int counter_ = 0;
};

std::string Describe(const std::vector<Node>& walk) {
    std::string text;
    for (const Node& node : walk) {
        if (!text.empty()) text += " -> ";
        text += node.first->GetSceneObject().Path() + " " + platform::log::Quoted(node.second);
    }
    return text;
}

std::string Line(const std::string& file, const std::vector<Node>& walk) {
    return file + ": fires itself with no delay, the repeat refused when played: " + Describe(walk);
}

// The display name of a template's file ("content/resources/Props/Lamp.prefab"), made beside the
// scenes' own display name so both name the content folder alike.
std::string TemplateFile(const platform::ObjectTemplate& prefab) {
    const std::filesystem::path content =
        std::filesystem::path(platform::SceneDisplayName("-")).parent_path().parent_path();
    return (content / "resources" / (prefab.ResourcePath() + ".prefab")).generic_string();
}

void FindCycles(std::vector<std::string>& faults) {
    // Templates: one walk over all of them, each cycle named by the file of its first firing.
    std::map<const platform::SceneObject*, std::string> templateFiles;
    std::vector<Node> starts;
    for (platform::ObjectTemplate* prefab : platform::Resources::LoadAll<platform::ObjectTemplate>()) {
        templateFiles.emplace(&prefab->Root(), TemplateFile(*prefab));
        AddFirings(prefab->Root(), starts);
    }
    const Cycles inTemplates(starts);
    for (const std::vector<Node>& walk : inTemplates.Found()) {
        platform::SceneObject& root = walk.front().first->GetSceneObject().Root();
        const auto file = templateFiles.find(&root);
        faults.push_back(Line(file == templateFiles.end() ? root.Name() : file->second, walk));
    }

    // Scenes: the cycles that pass through the scene (the others belong to the templates).
    for (const std::string& name : platform::SceneLoading::SceneNames()) {
        std::vector<std::unique_ptr<platform::SceneObject>> roots;
        platform::FaultList ignored(platform::SceneDisplayName(name));  // the check reported them
        if (!platform::ReadSceneFile(name, roots, ignored)) continue;
        std::vector<Node> sceneStarts;
        for (const auto& root : roots)
            AddFirings(*root, sceneStarts);
        const Cycles inScene(sceneStarts);
        for (const std::vector<Node>& walk : inScene.Found()) {
            const bool throughScene =
                std::any_of(walk.begin(), walk.end(), [&templateFiles](const Node& node) {
                    return templateFiles.count(&node.first->GetSceneObject().Root()) == 0;
                });
            if (throughScene) faults.push_back(Line(platform::SceneDisplayName(name), walk));
        }
    }
}

[[maybe_unused]] const bool registered = [] {
    platform::AddContentRule("zero-delay interaction cycles", FindCycles);
    return true;
}();

}  // namespace
}  // namespace Orvelle::Gloamward
