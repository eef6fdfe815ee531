/*
 * Drives the back key and the close buttons against the stack of overlays held by Exit. Enabling
 * an overlay pushes it; a press pops the top one and resolves it, and a press that finds no live
 * overlay logs a message and requests a quit. The fixture turns a press into one frame, after
 * which tests read the stack size, the quit flag and which panels are hidden. Scripted overlays
 * run test code while being resolved, so destroying, opening and throwing can happen in the middle
 * of a press.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "sceneflow/back_button_register.h"
#include "sceneflow/exit.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::BackButtonRegister;
using Orvelle::Tools::Exit;
using Orvelle::Tools::IBackButtonRegister;
using platform::Engine;
using platform::KeyCode;
using platform::SceneObject;

// An overlay whose closing runs a test's game code.
class ScriptedOverlay : public IBackButtonRegister {
  public:
    std::function<void(ScriptedOverlay&)> onResolve;
    int resolved = 0;

    void ToResolve() override {
        // Counted before the action runs, since the action may throw or free this object; no
        // member is touched after the call.
        ++resolved;
        if (onResolve) {
            const auto action = onResolve;  // the action may free this overlay
            action(*this);
        }
    }
};

class BackKey : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::ResetDevice();
        platform::Input::Get().SetBackend(&keys_);
        Engine::Get().RunFrame();
    }
    void TearDown() override { platform::ResetDevice(); }

    // An open overlay: a panel object whose register hides it when resolved.
    BackButtonRegister& OpenPanel(const std::string& name) {
        SceneObject& panel = SceneObject::Create(name);
        auto& overlay = panel.AddComponent<BackButtonRegister>();
        overlay.toRegister.emplace_back(&panel);
        return overlay;
    }
    // Nothing is listed to be hidden, so a resolved scripted overlay stays active and must be
    // disabled and enabled to go back on the stack.
    ScriptedOverlay& OpenScripted(const std::string& name) {
        return SceneObject::Create(name).AddComponent<ScriptedOverlay>();
    }

    void Press(KeyCode key = KeyCode::Escape) {
        keys_.KeyPress(key);
        Engine::Get().RunFrame();
    }
    static bool Quit() { return platform::GetDevice().QuitRequested(); }
    // Instance() makes an empty Exit when there is none, so this gives 0 after the old one has
    // been destroyed, and leaves a new one behind.
    static size_t StackSize() { return Exit::Instance()->toInterract.size(); }

    platform::ScriptedInputBackend keys_;
};

TEST_F(BackKey, ClosesOverlaysLastOpenedFirstThenQuits) {
    BackButtonRegister& a = OpenPanel("A");
    BackButtonRegister& b = OpenPanel("B");
    SceneObject& objectA = a.GetSceneObject();
    SceneObject& objectB = b.GetSceneObject();

    Press();
    EXPECT_FALSE(objectB.ActiveSelf());
    EXPECT_TRUE(objectA.ActiveSelf());
    // Back and Escape are both accepted as the back press.
    Press(KeyCode::Back);
    EXPECT_FALSE(objectA.ActiveSelf());
    // The press that closes the last overlay does not quit as well; that takes one more press on
    // the empty stack.
    EXPECT_FALSE(Quit());

    platform::log::Capture log;
    Press();
    EXPECT_TRUE(log.Contains("Exit application"));
    EXPECT_TRUE(Quit());
}

TEST_F(BackKey, OneFrameWithEveryFormOfThePressClosesOneOverlay) {
    BackButtonRegister& a = OpenPanel("A");
    OpenPanel("B");
    // Both keys go down before a single frame runs, and together they count as one press: B closes
    // and A stays.
    keys_.KeyPress(KeyCode::Escape);
    keys_.KeyPress(KeyCode::Back);
    Engine::Get().RunFrame();
    EXPECT_TRUE(a.GetSceneObject().ActiveSelf());
    EXPECT_EQ(StackSize(), 1u);
}

TEST_F(BackKey, APressConsumedEarlierInTheFrameDoesNothing) {
    OpenPanel("A");
    // Uses up the frame's input in its own OnFrame, so the press finds nothing to act on and A
    // keeps its place.
    struct Consumer : platform::Component {
        void OnFrame() override { platform::Input::Get().ConsumeFrame(); }
    };
    SceneObject::Create("consumer").AddComponent<Consumer>();
    Press();
    EXPECT_EQ(StackSize(), 1u);
}

// The resolving calls of close buttons: who is on top decides.
struct ResolveCase {
    std::string name;
    bool onTop;      // the call is made for the top overlay (B) or the one below (A)
    bool manual;     // ManualResolve on the overlay, or ClickAutoResolve on Exit
    bool hidden;     // the overlay is hidden afterwards
    size_t stacked;  // overlays left on the stack
};

class ResolvingClick : public BackKey, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolvingClick, ActsOnlyOnTheTopOverlay) {
    const ResolveCase& c = GetParam();
    BackButtonRegister& a = OpenPanel("A");
    BackButtonRegister& b = OpenPanel("B");
    BackButtonRegister& target = c.onTop ? b : a;
    SceneObject& object = target.GetSceneObject();
    if (c.manual) {
        target.ManualResolve();
    } else {
        // Unlike ManualResolve, this asks the stack first: for an overlay that is not on top it
        // does nothing.
        Exit::Instance()->ClickAutoResolve(&target);
    }
    EXPECT_EQ(!object.ActiveSelf(), c.hidden);
    EXPECT_EQ(StackSize(), c.stacked);
}

// The two calls differ below the top: the manual one hides A yet leaves both entries stacked,
// while the click hides nothing. On top they agree: B is hidden and one entry is left.
INSTANTIATE_TEST_SUITE_P(Cases, ResolvingClick,
                         ::testing::Values(ResolveCase{"manual on top", true, true, true, 1},
                                           ResolveCase{"manual below the top", false, true, true, 2},
                                           ResolveCase{"click on top", true, false, true, 1},
                                           ResolveCase{"click below the top", false, false, false, 2}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(BackKey, UnRegisterOnlyPopsTheTopAndAnEmptyStackIgnoresEverything) {
    BackButtonRegister& a = OpenPanel("A");
    Exit* exit = Exit::Instance();
    // Takes the entry off without resolving it, which is why the panel is still active at the end.
    exit->UnRegister(&a);
    EXPECT_EQ(StackSize(), 0u);
    exit->UnRegister(&a);
    exit->ClickAutoResolve(&a);
    EXPECT_TRUE(a.GetSceneObject().ActiveSelf());
    EXPECT_EQ(StackSize(), 0u);
}

TEST_F(BackKey, AnOverlayEnabledTwiceStandsTwiceAndAClosedOneIsResolvedAgain) {
    ScriptedOverlay& a = OpenScripted("A");
    ScriptedOverlay& b = OpenScripted("B");
    // Disabling leaves the entry in place and enabling pushes another, so the stack is A, B, B.
    // The two presses both go to B and A is not reached.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(StackSize(), 3u);
    Press();
    Press();
    EXPECT_EQ(b.resolved, 2);
    EXPECT_EQ(a.resolved, 0);
}

TEST_F(BackKey, AnOverlayDestroyedOnTheStackIsPassedOver) {
    ScriptedOverlay& a = OpenScripted("A");
    ScriptedOverlay& b = OpenScripted("B");
    // The entry stays on the stack with its object gone. A single press skips it and resolves A,
    // so a dead entry does not cost the player a press.
    platform::DestroyImmediate(&b.GetSceneObject());
    Press();
    EXPECT_EQ(a.resolved, 1);
    EXPECT_FALSE(Quit());
    platform::DestroyImmediate(&a.GetSceneObject());
    OpenScripted("C");
    // The only entry left now points to a destroyed overlay, which counts the same as an empty
    // stack, and the press quits.
    platform::DestroyImmediate(&Exit::Instance()->toInterract.back()->GetSceneObject());
    platform::log::Capture log;
    Press();
    EXPECT_TRUE(Quit()) << "only dead overlays were left";
}

TEST_F(BackKey, ClosingMayDestroyTheExitOrOpenAnotherOverlay) {
    platform::log::Capture log;
    // Creation order sets the stack: the opener at the bottom, then the destroyer, then the self
    // closer, so the presses run them in reverse.
    ScriptedOverlay& opener = OpenScripted("opener");
    ScriptedOverlay* opened = nullptr;
    opener.onResolve = [&](ScriptedOverlay&) { opened = &OpenScripted("opened"); };
    ScriptedOverlay& destroyer = OpenScripted("destroyer");
    destroyer.onResolve = [](ScriptedOverlay& self) {
        // Destroys the stack while the press is still being handled, then the overlay whose
        // closing is running. The lambda itself survives because ToResolve runs a copy of it.
        platform::DestroyImmediate(&Exit::Instance()->GetSceneObject());
        platform::DestroyImmediate(&self.GetSceneObject());
    };
    ScriptedOverlay& selfCloser = OpenScripted("self closer");
    selfCloser.onResolve = [](ScriptedOverlay& self) { Exit::Instance()->ClickAutoResolve(&self); };

    Press();  // resolves itself again from inside: it was already popped, nothing more happens
    EXPECT_EQ(selfCloser.resolved, 1);
    EXPECT_EQ(StackSize(), 2u);
    Press();  // the Exit goes with the overlay
    EXPECT_EQ(StackSize(), 0u) << "a new Exit starts empty; the old stack went with the old one";
    // The stack read above has already made a new Exit, and this press finds it empty.
    Press();
    EXPECT_TRUE(Quit());
    EXPECT_EQ(opener.resolved, 0) << "it stood on the destroyed Exit's stack";

    // Clears the quit request so that the last check speaks only of the presses that follow.
    platform::ResetDevice();
    // The opener is on no stack since the old Exit went; enabling it again pushes it onto the new
    // one.
    opener.SetEnabled(false);
    opener.SetEnabled(true);
    Press();
    ASSERT_NE(opened, nullptr);
    // The opener was popped before its closing ran, so what it opened is now on top, and this
    // press resolves that.
    Press();
    EXPECT_EQ(opened->resolved, 1) << "the overlay opened while closing went on top";
    EXPECT_FALSE(Quit());
}

TEST_F(BackKey, AClosingThatThrowsIsLoggedAndTheFrameGoesOn) {
    ScriptedOverlay& a = OpenScripted("A");
    ScriptedOverlay& b = OpenScripted("B");
    b.onResolve = [](ScriptedOverlay&) { throw std::runtime_error("no close today"); };
    platform::log::Capture log;
    Press();
    EXPECT_TRUE(log.Contains("no close today"));
    // B was popped before its closing threw, so this press reaches A instead of meeting the same
    // exception again.
    Press();
    EXPECT_EQ(a.resolved, 1);
}

}  // namespace
