/*
 * Exercises prefab templates: JSON written into the fixture's content folder is loaded through
 * Resources, instantiated, and the copies are compared with their source by pointer identity. The
 * template stays behind as an inert tree, while its copies run the creation hooks that gadgets
 * record in the shared Journal(). A reference follows the copy when its target lies inside the
 * copied tree and is left alone otherwise. Files have to be written before the Load of their path,
 * because the loaded object is cached.
 */
#include <gtest/gtest.h>

#include "authoring_fixture.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

using namespace authoring_test;
using platform::ObjectTemplate;
using platform::Resources;
using platform::SceneObject;

namespace {

using Templates = AuthoringTest;

// The ids are local to this JSON: 1 is the root, 2 its gadget, 3 the child Eye and 4 Eye's gadget.
// Peer 4 in gadget 2 and peer 2 in gadget 4 form a cycle, so neither can be resolved by building
// the tree in one pass. The strings in asset and prefab are resource paths instead, and prefab
// names the very file that holds it.
constexpr const char* kGhost = R"({"root": {"id": 1, "name": "Ghost", "components": [
    {"id": 2, "type": "Test.Gadget", "fields": {"peer": 4, "other": 1, "anchor": 3, "asset": "Shared",
        "prefab": "Ghost", "peers": [2, 4], "onFire": [{"target": 4, "method": "Fire"}]}}],
  "children": [{"id": 3, "name": "Eye", "components": [{"id": 4, "type": "Test.Gadget", "fields": {"peer": 2}}]}]}})";

TEST_F(Templates, InstantiatingCopiesTheTreeAndRepointsInternalReferencesToTheCopy) {
    content.Write("resources/Ghost.prefab", kGhost);
    content.Write("resources/Shared.asset", R"({"type": "Test.TestAsset"})");
    ObjectTemplate* ghost = Resources::Load<ObjectTemplate>("Ghost");
    ASSERT_NE(ghost, nullptr);

    // Two copies are needed: with one, a link repointed to the copy could not be told from a link
    // that later copies would share.
    SceneObject& first = ghost->Instantiate();
    SceneObject& second = ghost->Instantiate();
    for (SceneObject* copy : {&first, &second}) {
        ASSERT_EQ(copy->ChildCount(), 1u);
        SceneObject& eye = copy->Child(0);
        Gadget* body = copy->GetComponent<Gadget>();
        Gadget* eyeGadget = eye.GetComponent<Gadget>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(eyeGadget, nullptr);
        EXPECT_EQ(copy->Name(), "Ghost");
        EXPECT_EQ(body->peer.Get(), eyeGadget);
        EXPECT_EQ(eyeGadget->peer.Get(), body);
        EXPECT_EQ(body->other.Get(), copy);
        // Id 3 names the Eye object, yet the field receives that object's Transform: the type of
        // the field decides which part of the object is linked.
        EXPECT_EQ(body->anchor.Get(), &eye.GetTransform());
        EXPECT_EQ(body->peers[0].Get(), body);
        EXPECT_EQ(body->peers[1].Get(), eyeGadget);
        ASSERT_EQ(body->onFire.Count(), 1u);
        EXPECT_EQ(body->onFire.Calls()[0].target.Get(), eyeGadget);
        // References leaving the tree are kept.
        EXPECT_EQ(body->asset.Get(), Resources::Load<TestAsset>("Shared"));
        // The self-reference by path stays on the cached template and does not turn into a link to
        // the copy.
        EXPECT_EQ(body->prefab.Get(), ghost);
    }
    EXPECT_NE(first.GetComponent<Gadget>()->peer.Get(), second.GetComponent<Gadget>()->peer.Get());
    // The template itself never runs hooks and still points at itself.
    Gadget* source = ghost->Root().GetComponent<Gadget>();
    EXPECT_FALSE(source->HasCreated());
    EXPECT_EQ(source->peer.Get(), ghost->Root().Child(0).GetComponent<Gadget>());
    EXPECT_EQ(ghost->Root().GetScene(), nullptr);

    // A copy of a live object works the same way, and a component copy answers the copy's component.
    Gadget* eyeCopy = platform::Instantiate(*first.Child(0).GetComponent<Gadget>());
    // Passing a component copies the object that carries it, here Eye, and returns the matching
    // component of that copy.
    ASSERT_NE(eyeCopy, nullptr);
    EXPECT_NE(eyeCopy, first.Child(0).GetComponent<Gadget>());
    EXPECT_EQ(eyeCopy->peer.Get(), first.GetComponent<Gadget>());  // outside the copied subtree: kept
}

TEST_F(Templates, CreationAndEnableHooksRunAtOnceInHierarchyOrder) {
    content.Write("resources/Family.prefab",
                  R"({"root": {"name": "Parent", "components": [{"type": "Test.Gadget"}],
      "children": [
        {"name": "A", "components": [{"type": "Test.Gadget"}],
         "children": [{"name": "A1", "components": [{"type": "Test.Gadget"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Test.Gadget"}]},
        {"name": "B", "components": [{"type": "Test.Gadget", "enabled": false}, {"type": "Test.Gadget"}]}]}})");
    ObjectTemplate* family = Resources::Load<ObjectTemplate>("Family");
    ASSERT_NE(family, nullptr);
    // Loading runs no hooks, so nothing may be recorded before Instantiate.
    EXPECT_TRUE(Journal().empty());
    family->Instantiate();
    // Each object finishes before its children start, giving Parent, A, A1, B. Off is inactive and
    // leaves no entry at all. B's first gadget is disabled but still created, hence two B.create
    // entries and one B.enable. No frame runs in between, so the hooks must fire inside
    // Instantiate itself.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Parent.create", "Parent.enable", "A.create", "A.enable", "A1.create",
                                        "A1.enable", "B.create", "B.create", "B.enable"}));
}

TEST_F(Templates, NestedTemplatesAreCopiedInWithTheirOverrides) {
    content.Write("resources/Parts/Eye.prefab", R"({"root": {"name": "Eye", "components": [
        {"id": 1, "type": "Test.Gadget", "fields": {"label": "eye", "peer": 1}}]}})");
    // Ids 5 and 6 sit on the nested entries, so the outer gadget can link into them: peer takes
    // the gadget found on Left, other takes the object Right. Name, transform and active beside
    // the template path override what Parts/Eye holds.
    content.Write("resources/Face.prefab", R"({"root": {"name": "Face",
        "components": [{"type": "Test.Gadget", "fields": {"peer": 5, "other": 6}}],
        "children": [{"id": 5, "template": "Parts/Eye", "name": "Left", "transform": {"position": [-1, 0, 0]}},
                     {"id": 6, "template": "Parts/Eye", "name": "Right", "active": false}]}})");
    ObjectTemplate* face = Resources::Load<ObjectTemplate>("Face");
    ASSERT_NE(face, nullptr);
    // These are read from the template's own root, with nothing instantiated: nesting is already
    // expanded once Face is loaded.
    SceneObject& left = face->Root().Child(0);
    SceneObject& right = face->Root().Child(1);
    EXPECT_EQ(left.Name(), "Left");
    EXPECT_EQ(left.GetTransform().LocalPosition(), platform::Vector3(-1, 0, 0));
    EXPECT_FALSE(right.ActiveSelf());
    Gadget* leftGadget = left.GetComponent<Gadget>();
    ASSERT_NE(leftGadget, nullptr);
    EXPECT_EQ(leftGadget->label, "eye");
    EXPECT_EQ(leftGadget->peer.Get(), leftGadget);  // the nested copy points at itself, not at Eye's
    EXPECT_EQ(face->Root().GetComponent<Gadget>()->peer.Get(), leftGadget);
    EXPECT_EQ(face->Root().GetComponent<Gadget>()->other.Get(), &right);
}

TEST_F(Templates, AComponentOfAnUnregisteredClassIsLeftOutOfCopies) {
    class Local : public platform::Component {};
    std::unique_ptr<SceneObject> tree = SceneObject::CreateDetached("T");
    tree->AddComponent<Local>();
    tree->AddComponent<Gadget>().count = 9;
    // The template takes ownership of the detached tree, so tree is null from here on.
    ObjectTemplate made(std::move(tree));
    // The capture has to exist before Instantiate, as the message is written while copying.
    platform::log::Capture log;
    SceneObject& copy = made.Instantiate();
    EXPECT_EQ(copy.GetComponent<Local>(), nullptr);
    ASSERT_NE(copy.GetComponent<Gadget>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Gadget>()->count, 9);
    EXPECT_TRUE(log.Contains("cannot be copied"));
}

}  // namespace
