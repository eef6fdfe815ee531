// Sprite renderers and cameras as authored: their drawing fields read, their sprite found by
// resource path, and values drawing cannot use refused by name.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "render_fixture.h"

namespace {

using platform::Camera;
using platform::SpriteRenderer;

// Builds one component from JSON per call and keeps the faults beside it, so a test can check both
// the fields read and the refusals.
class AuthoredDrawing : public test::RenderTest {
  protected:
    // The root built from one node holding a component of `type` with `fields`, and its faults.
    std::unique_ptr<platform::SceneObject> Read(const char* type, const std::string& fields) {
        nlohmann::json node;
        std::string error;
        EXPECT_TRUE(platform::ParseAuthoredJson(R"({"name": "Eye", "components": [{"type": ")" +
                                                    std::string(type) + R"(", "fields": )" + fields + "}]}",
                                                node, error))
            << error;
        platform::FaultList faults("Eye.prefab");
        platform::AuthoredReader reader(faults, true);
        auto root = reader.BuildRoot(node);
        reader.ResolvePending();
        // Copied out because the fault list ends with this call. Each Read replaces the lines of
        // the one before, so check them before reading again.
        faults_ = faults.Lines();
        return root;
    }
    std::vector<std::string> faults_;
};

TEST_F(AuthoredDrawing, FieldsAreReadAndTheSpriteIsFoundByPath) {
    const auto sprite = Read("SpriteRenderer", R"({"sprite": "Shapes/Circle", "color": {"r": 0.5, "a": 0.25},
        "flipX": true, "flipY": true, "pivot": [0, 1], "pixelsPerUnit": 32,
        "sortingLayer": 2, "sortingOrder": -3})");
    // The message guards front(), which must not be called on an empty list.
    EXPECT_TRUE(faults_.empty()) << (faults_.empty() ? "" : faults_.front());
    const SpriteRenderer* renderer = sprite->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite.Get(), nullptr);
    EXPECT_EQ(renderer->sprite->Width(), 64);
    // Only r and a are named in the JSON; green and blue keep their 1.
    EXPECT_EQ(renderer->color, (platform::Color{0.5f, 1, 1, 0.25f}));
    EXPECT_TRUE(renderer->flipX && renderer->flipY);
    EXPECT_EQ(renderer->pivot, (platform::Vector2{0, 1}));
    EXPECT_EQ(renderer->pixelsPerUnit, 32);
    EXPECT_EQ(renderer->sortingLayer, 2);
    EXPECT_EQ(renderer->sortingOrder, -3);

    const auto camera = Read(
        "Camera", R"({"depth": 3, "rect": {"x": 0.5, "width": 0.5}, "backgroundColor": {"g": 0, "b": 0}})");
    EXPECT_TRUE(faults_.empty()) << (faults_.empty() ? "" : faults_.front());
    const Camera* eye = camera->GetComponent<Camera>();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->depth, 3);
    EXPECT_EQ(eye->backgroundColor, (platform::Color{0.19f, 0, 0, 1}));  // unnamed channels keep theirs
    const platform::PixelRect view = eye->PixelViewport();
    // Half of the 1280 pixel width, starting halfway across. The height is not named and stays the
    // full 720, so these numbers depend on the default screen size.
    EXPECT_EQ(view.x, 640);
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(view.height, 720);
}

TEST_F(AuthoredDrawing, ValuesDrawingCannotUseAreRefusedNamingTheField) {
    const struct {
        const char* type;
        const char* fields;
        const char* line;
    } cases[] = {
        {"SpriteRenderer", R"({"pixelsPerUnit": 0})",
         "Eye.prefab: Eye/[SpriteRenderer].pixelsPerUnit: expected a number above 0, got 0.0"},
        {"Camera", R"({"rect": {"width": 0}})",
         "Eye.prefab: Eye/[Camera].rect: expected a viewport of positive width and height inside 0..1"},
        {"Camera", R"({"rect": {"x": 0.5}})",
         "Eye.prefab: Eye/[Camera].rect: expected a viewport of positive width and height inside 0..1"},
    };
    // In the last case only x is given: the viewport starts at 0.5 with its width left as it was,
    // and so runs past the right edge.
    for (const auto& c : cases) {
        // The returned object is dropped at once, as only the faults matter here.
        Read(c.type, c.fields);
        ASSERT_EQ(faults_.size(), 1u) << c.fields;
        // Only the start is compared, so a line may go on after the expected text, for instance
        // with the value it got.
        EXPECT_TRUE(faults_.front().starts_with(c.line)) << faults_.front();
    }
}

}  // namespace
