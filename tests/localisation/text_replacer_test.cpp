/*
 * Tests components that fill placeholders in a label with values, starting each frame again from
 * the authored text. A test puts a label and one or more replacers on an object, runs frames and
 * reads the label back; the first replacer of a hierarchy drives the pass for the others. Further
 * tests cover values that change, throw, or destroy another component during the pass, and count
 * allocations in steady frames. The define stands above the include so that alloc_counter.h sees
 * it.
 */
#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "localisation/text_replacer.h"
#include "localisation/text_replacer_version.h"
#include "localisation/translation.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "platform/ui/text.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::TextReplacer;
using Orvelle::Tools::TextReplacer_Version;
using platform::Engine;
using platform::SceneObject;

// A replacer whose value counts the rebuilds it took part in; it may throw instead.
class CountingReplacer : public TextReplacer {
  public:
    int updates = 0;
    bool throws = false;
    void UpdateReplace() override {
        ++updates;
        // The throw comes after the count but before `replaceBy` is set, so the value stays what
        // it was, here empty.
        if (throws) throw std::runtime_error("no value today");
        replaceBy = std::to_string(updates);
    }
};

class TextReplacers : public test::WorldTest {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
    void TearDown() override { platform::Resources::Clear(); }

    static platform::Text& Label(SceneObject& object, const std::string& text) {
        auto& label = object.AddComponent<platform::Text>();
        label.text = text;
        return label;
    }
    static TextReplacer& Replacer(SceneObject& object, const std::string& placeholder,
                                  const std::string& value) {
        auto& replacer = object.AddComponent<TextReplacer>();
        replacer.toReplace = placeholder;
        replacer.replaceBy = value;
        return replacer;
    }
};

TEST_F(TextReplacers, TheVersionFillsThePlaceholderEveryFrame) {
    SceneObject& object = SceneObject::Create("version");
    platform::Text& label = Label(object, "v{0}");
    // No placeholder is set, so "{0}" has to be the one this component starts with.
    object.AddComponent<TextReplacer_Version>();
    Engine::Get().RunFrame();
    EXPECT_EQ(label.text, std::string("v") + GLOAMWARD_VERSION);
    label.text = "scribbled";
    Engine::Get().RunFrame();
    EXPECT_EQ(label.text, std::string("v") + GLOAMWARD_VERSION) << "rebuilt from the authored text";
}

TEST_F(TextReplacers, TheParentsCornerShowsTheVersionInTheDeviceLanguage) {
    platform::DeviceSetup setup;
    setup.language = platform::SystemLanguage::Portuguese;
    // The device is set before the translation is enabled, because the active language is worked
    // out once per table.
    platform::GetDevice().Configure(setup, {});
    SceneObject& object = SceneObject::Create("version");
    object.SetActive(false);
    // The label starts empty, so the whole text has to come from the translation, whose "{0}" the
    // replacer then fills.
    platform::Text& label = Label(object, "");
    auto& translation = object.AddComponent<Orvelle::Tools::Translation>();
    translation.category = 1;  // the parents' corner
    translation.entry = 6;     // "Version {0}"
    object.AddComponent<TextReplacer_Version>();
    object.SetActive(true);
    Engine::Get().RunFrame();
    EXPECT_EQ(label.text, std::string("Versão ") + GLOAMWARD_VERSION);
    platform::ResetDevice();
}

TEST_F(TextReplacers, TheFirstReplacerAppliesItsOwnThenTheOthersInHierarchyOrder) {
    // "{0}" becomes "[{1}]" before "{1}" is filled: the first replacer goes first.
    SceneObject& object = SceneObject::Create("label");
    platform::Text& label = Label(object, "{0}-{1}-{2}");
    const auto& first = Replacer(object, "{0}", "[{1}]");
    Replacer(object, "{1}", "two");
    SceneObject& child = SceneObject::Create("child");
    child.SetParent(&object);
    platform::Text& childLabel = Label(child, "child {2}");
    Replacer(child, "{2}", "three");
    Engine::Get().RunFrame();
    EXPECT_TRUE(first.IsFirst());
    // Step by step: "{0}-{1}-{2}" becomes "[{1}]-{1}-{2}", then "[two]-two-{2}", then
    // "[two]-two-three". The last step comes from the child's replacer, which therefore works on
    // the parent's label as well as on its own.
    EXPECT_EQ(label.text, "[two]-two-three");
    EXPECT_EQ(childLabel.text, "child three") << "the child's replacer is first of its own hierarchy";
}

// Both "{0}" go, which leaves "abc". The empty placeholder needs a rule of its own, since a string
// search finds an empty pattern at any position; here its "x" must not appear.
TEST_F(TextReplacers, AnEmptyValueRemovesThePlaceholderAndAnEmptyPlaceholderNothing) {
    SceneObject& object = SceneObject::Create("label");
    platform::Text& label = Label(object, "a{0}b{0}c");
    Replacer(object, "{0}", "");
    Replacer(object, "", "x");
    Engine::Get().RunFrame();
    EXPECT_EQ(label.text, "abc");
}

TEST_F(TextReplacers, ValuesThatChangeAreCurrentAndSteadyFramesAllocateNothing) {
    SceneObject& object = SceneObject::Create("label");
    platform::Text& label = Label(object, "frame {0}, {n}");
    object.AddComponent<CountingReplacer>();
    Replacer(object, "{n}", "steady");
    Engine::Get().RunFrames(5);
    // Five frames give 5: one update per frame, and none at the time the component is added.
    EXPECT_EQ(label.text, "frame 5, steady");
    // The first five frames are left out of the count, so buffers may grow there; from here on
    // rebuilding the text must not allocate.
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(4);  // the counter stays one digit long
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(label.text, "frame 9, steady");
}

TEST_F(TextReplacers, AReplacerThatThrowsIsLoggedAndTheOthersStillApply) {
    SceneObject& object = SceneObject::Create("label");
    platform::Text& label = Label(object, "{0} {1}");
    Replacer(object, "{0}", "zero");
    auto& thrower = object.AddComponent<CountingReplacer>();
    thrower.toReplace = "{1}";
    thrower.throws = true;
    // By the time this one is applied, the first replacer has used up "{0}", so "unused" finds
    // nothing to replace.
    Replacer(object, "{0}", "unused");
    platform::log::Capture log;
    Engine::Get().RunFrame();
    EXPECT_TRUE(log.Contains("no value today"));
    EXPECT_EQ(label.text, "zero ") << "it never set its value";
}

TEST_F(TextReplacers, AReplacerThatDestroysAnotherOrTheTextEndsOnlyItsOwnPart) {
    SceneObject& object = SceneObject::Create("label");
    platform::Text& label = Label(object, "{0}{1}{2}");
    Replacer(object, "{0}", "a");
    class Destroyer : public TextReplacer {
      public:
        // The reference yields null once its target is destroyed, so the second frame skips the
        // destroying and only fills in the "b".
        platform::Ref<platform::Component> victim;
        void UpdateReplace() override {
            if (auto* v = victim.Get()) platform::DestroyImmediate(v);
        }
    };
    auto& destroyer = object.AddComponent<Destroyer>();
    destroyer.toReplace = "{1}";
    destroyer.replaceBy = "b";
    // The victim is added after the destroyer, so it is removed before its turn in the pass. "{2}"
    // therefore stays in the text, while "a" and "b" are still filled in.
    destroyer.victim = &Replacer(object, "{2}", "c");
    Engine::Get().RunFrames(2);
    EXPECT_EQ(label.text, "ab{2}");
    // Now the label itself disappears in the middle of the pass that writes it; both frames still
    // have to run to the end.
    destroyer.victim = &label;
    Engine::Get().RunFrames(2);
    EXPECT_EQ(object.GetComponent<platform::Text>(), nullptr);
}

}  // namespace
