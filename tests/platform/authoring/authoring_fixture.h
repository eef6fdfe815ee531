#pragma once
// Test-only authored types (registered in authoring_types.cpp) and a temporary content folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/event_list.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/reflection.h"
#include "platform/authoring/resources.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "world_test.h"

namespace authoring_test {

// Hooks and event-list calls append "<object name>.<what>" here.
std::vector<std::string>& Journal();

enum class Mood { Calm = 0, Angry = 3 };

struct Stats {
    int hp = 0;
    float speed = 0.0f;
    std::vector<std::string> tags;
};

struct TestAsset;

// A component with a field of every kind the authoring format supports.
class Gadget : public platform::Component {
  public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Mood mood = Mood::Calm;
    platform::Vector2 v2;
    platform::Vector3 v3;
    platform::Quaternion q;
    std::vector<int> ints;
    std::vector<std::vector<float>> grid;
    Stats stats;
    std::vector<Stats> team;
    platform::Ref<platform::SceneObject> other;
    platform::Ref<Gadget> peer;
    std::vector<platform::Ref<Gadget>> peers;
    platform::Ref<platform::Transform> anchor;
    platform::Ref<TestAsset> asset;
    platform::Ref<platform::ObjectTemplate> prefab;
    std::map<std::string, std::string> table;
    platform::EventList onFire;

    // Event-list methods.
    void Fire();
    void Add(int n) { count += n; }
    void Scale(float f) { ratio *= f; }
    void Say(const std::string& text);
    void Toggle(bool on) { flag = on; }
    void Point(platform::SceneObject* target) { other = target; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
};

// A component whose authored fields are private.
class Secretive : public platform::Component {
    GW_REFLECT_ACCESS;

  public:
    int Code() const { return code_; }

  private:
    int code_ = 7;
};

struct TestAsset : platform::DataAsset {
    int value = 0;
    std::string text = "default";
    platform::Ref<TestAsset> next;
    std::vector<platform::Ref<TestAsset>> list;
    platform::Ref<platform::ObjectTemplate> prefab;
    platform::Ref<platform::SceneObject> prefabRoot;
    platform::Ref<Gadget> prefabGadget;
    int loadedCalls = 0;
    void OnLoaded() override { ++loadedCalls; }
};

struct DerivedAsset : TestAsset {
    float extra = 0.0f;
};

// A data asset class unrelated to TestAsset.
struct OtherAsset : platform::DataAsset {
    int n = 0;
};

// A content folder ".../<unique>/content" with resources/ and scenes/, made the content root for
// the test's life; the default root and an empty cache are restored afterwards.
class TempContent {
  public:
    TempContent();
    ~TempContent();
    const std::filesystem::path& Root() const { return root_; }
    // Writes `text` to Root()/relative, making folders.
    void Write(const std::string& relative, const std::string& text) const;

  private:
    std::filesystem::path base_;
    std::filesystem::path root_;
};

class AuthoringTest : public test::WorldTest {
  protected:
    void SetUp() override { Journal().clear(); }
    TempContent content;
};

}  // namespace authoring_test
