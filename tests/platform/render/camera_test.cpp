/*
 * Checks the camera's conversions between screen and world, the choice of main camera, the shared
 * screen size and the refusal of unusable authored settings. Screen points are in pixels with y
 * going down, and a third coordinate gives the depth. The geometry tests work from the default
 * 1280 by 720 screen, which belongs to the Camera class and not to one camera; a world reset
 * restores it after a test has changed it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "world_test.h"

using platform::Camera;
using platform::Engine;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// The tolerance applies to each component on its own, in the unit of the values compared.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Cameras : public test::WorldTest {
  protected:
    static Camera& Make(const char* name, Vector3 position, Camera::Projection projection) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        Camera& camera = object.AddComponent<Camera>();
        camera.projection = projection;
        return camera;
    }
};

TEST_F(Cameras, OrthographicRaysGoStraightAheadAndScreenYGoesDown) {
    Camera& camera = Make("cam", {0, 0, -10}, Camera::Projection::Orthographic);
    EXPECT_EQ(Camera::ScreenWidth(), 1280);
    EXPECT_EQ(Camera::ScreenHeight(), 720);
    // Half the view is 5 units high, and the aspect ratio makes it about 8.89 wide.
    const float halfWidth = 5.0f * 1280.0f / 720.0f;

    const platform::Ray centre = camera.ScreenPointToRay({640, 360});
    // Rays start on the near plane and not at the camera, hence the added distance.
    ExpectNear(centre.origin, {0, 0, -10 + camera.nearClipPlane});
    ExpectNear(centre.direction, {0, 0, 1});

    const platform::Ray topLeft = camera.ScreenPointToRay({0, 0});
    ExpectNear(topLeft.origin, {-halfWidth, 5, -10 + camera.nearClipPlane});
    const platform::Ray bottomRight = camera.ScreenPointToRay({1280, 720});
    ExpectNear(bottomRight.origin, {halfWidth, -5, -10 + camera.nearClipPlane});
}

TEST_F(Cameras, ScreenAndWorldPointsConvertBothWaysForBothProjections) {
    for (const auto projection : {Camera::Projection::Orthographic, Camera::Projection::Perspective}) {
        Camera& camera = Make("cam", {1, 2, -10}, projection);
        camera.GetTransform().SetEulerAngles({10, 30, 0});
        for (const Vector3 screen : {Vector3{640, 360, 5}, Vector3{0, 0, 1}, Vector3{1000, 100, 20}}) {
            const Vector3 world = camera.ScreenToWorldPoint(screen);
            // Compared in pixels, after a trip through both conversions, so the tolerance is wider
            // than for world values.
            ExpectNear(camera.WorldToScreenPoint(world), screen, 1e-2f);
            // The ray through the screen point passes through that world point.
            const platform::Ray ray = camera.ScreenPointToRay(screen.xy());
            const Vector3 toWorld = world - ray.origin;
            // A zero cross product only says the point lies on the ray's line; the dot product
            // below rules out that it lies behind the start.
            ExpectNear(Vector3::Cross(toWorld, ray.direction), {}, 1e-3f);
            EXPECT_GT(Vector3::Dot(toWorld, ray.direction), 0.0f);
        }
        // Removes this camera before the next projection makes its own.
        platform::DestroyImmediate(&camera.GetSceneObject());
    }
}

TEST_F(Cameras, PerspectiveRaysSpreadByTheFieldOfView) {
    Camera& camera = Make("cam", {0, 0, 0}, Camera::Projection::Perspective);
    camera.fieldOfView = 90.0f;
    const platform::Ray top = camera.ScreenPointToRay({640, 0});
    // The 90 degrees span the height, so the top edge is 45 degrees up: one unit up for each unit
    // forward.
    ExpectNear(top.direction, Vector3{0, 1, 1}.Normalized());
    EXPECT_NEAR(top.origin.z, camera.nearClipPlane, 1e-5f) << "starts on the near plane";
}

TEST_F(Cameras, TheMainCameraIsTheFirstEnabledOneMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = Make("first", {}, Camera::Projection::Orthographic);
    Camera& second = Make("second", {}, Camera::Projection::Orthographic);
    EXPECT_EQ(Camera::Main(), &first);
    first.isMain = false;
    EXPECT_EQ(Camera::Main(), &second);
    // Marked main again but disabled, so the mark alone is not enough. With the second camera's
    // object inactive as well, there is no main camera left.
    first.isMain = true;
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    second.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(Cameras, ScreenSizeIsSettableAndRefusesEmptySizes) {
    EXPECT_TRUE(Camera::SetScreenSize(800, 600));
    EXPECT_EQ(Camera::ScreenWidth(), 800);
    // Must exist before the refused call, or the message would not be captured.
    platform::log::Capture capture;
    EXPECT_FALSE(Camera::SetScreenSize(0, 600));
    EXPECT_TRUE(capture.Contains("0 x 600"));
    // A refused size leaves the last accepted one in place.
    EXPECT_EQ(Camera::ScreenWidth(), 800);
    Engine::Get().Reset();
    EXPECT_EQ(Camera::ScreenWidth(), 1280) << "a world reset restores the default";
}

// The fault lines of a template node holding one camera with `fields`.
std::vector<std::string> ReadCamera(const std::string& fields) {
    nlohmann::json node;
    std::string error;
    EXPECT_TRUE(platform::ParseAuthoredJson(
        R"({"name": "Eye", "components": [{"type": "Camera", "fields": )" + fields + "}]}", node, error))
        << error;
    platform::FaultList faults("Eye.prefab");
    platform::AuthoredReader reader(faults, true);
    // Keeps the built object alive until the pending references are resolved; the faults are read
    // after that step.
    const auto root = reader.BuildRoot(node);
    reader.ResolvePending();
    return faults.Lines();
}

TEST_F(Cameras, AuthoredSettingsTheViewCannotUseAreRefusedNamingTheField) {
    // Shows that ordinary values pass, so the refusals below are due to the values and not to the
    // fields.
    EXPECT_TRUE(ReadCamera(R"({"projection": 1, "orthographicSize": 2, "nearClipPlane": 0.1})").empty());
    const struct {
        const char* fields;
        const char* line;
    } cases[] = {
        {R"({"projection": 2})",
         "Eye.prefab: Eye/[Camera].projection: expected Perspective (0) or Orthographic (1), got 2"},
        {R"({"orthographicSize": -1})",
         "Eye.prefab: Eye/[Camera].orthographicSize: expected a size above 0, got -1.0"},
        {R"({"orthographicSize": 0})",
         "Eye.prefab: Eye/[Camera].orthographicSize: expected a size above 0, got 0.0"},
        {R"({"fieldOfView": 180})",
         "Eye.prefab: Eye/[Camera].fieldOfView: expected an angle above 0 and below 180 degrees, got 180.0"},
        {R"({"nearClipPlane": 2000})",
         "Eye.prefab: Eye/[Camera].nearClipPlane: expected a distance nearer than farClipPlane, got 2000.0"},
        {R"({"nearClipPlane": 5, "farClipPlane": 5})",
         "Eye.prefab: Eye/[Camera].nearClipPlane: expected a distance nearer than farClipPlane, got 5.0"},
    };
    // Each case must give its one line and no other. Limits are excluded: a size of 0, an angle of
    // 180 and a near plane equal to the far one are all refused. The near plane of 2000 is
    // measured against the far plane the camera already has.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadCamera(c.fields), std::vector<std::string>{c.line}) << c.fields;
    }
}

}  // namespace
