/*
 * Fires single rays at a few hand-placed colliders and checks hit count, order, distance, point
 * and normal against values that can be worked out by hand. Objects are made through one helper
 * and found again by name in the results. The hit buffers belong to the fixture and are refilled
 * by each query, so a check on their contents refers to the latest one. Most tests share a ray
 * that starts at z -10 and runs along +z, which makes a hit's distance its z plus 10.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"
#include "platform/physics/physics_queries.h"
#include "world_test.h"

using platform::Engine;
using platform::Ray;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

class RayQueries : public test::WorldTest {
  protected:
    template <class C>
    static C& Make(const char* name, Vector3 position) {
        // The name is what Names later reports, so objects told apart by a test need different
        // ones.
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<C>();
    }
    template <class Hit>
    static std::vector<std::string> Names(const std::vector<Hit>& hits) {
        std::vector<std::string> names;
        for (const Hit& h : hits)
            names.push_back(h.collider.Get()->GetSceneObject().Name());
        return names;
    }

    std::vector<platform::RaycastHit2D> hits2D;
    std::vector<platform::RaycastHit3D> hits3D;
};

const Ray kDown{{0, 0, -10}, {0, 0, 1}};  // straight into the screen through the origin

TEST_F(RayQueries, TwoDimensionalHitsLieInEachColliderPlaneNearestFirst) {
    Make<platform::BoxCollider2D>("far", {0, 0, 5});
    // Set 0.4 to the side, so the expected point (0, 0) can only be where the ray crosses the
    // plane, not the circle's centre.
    Make<platform::CircleCollider2D>("near", {0.4f, 0, -2});
    Make<platform::BoxCollider2D>("beside", {3, 0, 0});
    Make<platform::BoxCollider2D>("behind", {0, 0, -20});  // behind the ray's origin

    EXPECT_EQ(platform::RaycastAll2D(kDown, hits2D), 2u);
    EXPECT_EQ(Names(hits2D), (std::vector<std::string>{"near", "far"}));
    EXPECT_FLOAT_EQ(hits2D[0].distance, 8.0f);
    EXPECT_EQ(hits2D[0].point, (Vector2{0, 0}));
    EXPECT_EQ(hits2D[0].normal, (Vector2{0, 0})) << "square to the plane";

    // The planes lie 8 and 15 from the start, so a reach of 10 keeps the near one alone.
    EXPECT_EQ(platform::RaycastAll2D(kDown, hits2D, 10.0f), 1u) << "within the distance only";
    EXPECT_EQ(platform::RaycastAll2D(Ray{{0, 0, 0}, {1, 0, 0}}, hits2D), 0u) << "never crosses a plane";
    EXPECT_EQ(platform::RaycastAll2D(Ray{{0, 0, -10}, {0, 0, 0}}, hits2D), 0u) << "no direction";
}

TEST_F(RayQueries, TwoDimensionalShapesFollowTheirObjectsRotationScaleAndOffset) {
    auto& box = Make<platform::BoxCollider2D>("box", {0, 0, 0});
    box.SetSize({4, 0.5f});
    // After the turn the box covers x -0.25 to 0.25 and y -2 to 2, so 1.9 is inside along y and
    // outside along x.
    box.GetTransform().SetEulerAngles({0, 0, 90});  // long side now vertical
    const auto at = [&](float x, float y) {
        return platform::RaycastAll2D(Ray{{x, y, -1}, {0, 0, 1}}, hits2D);
    };
    EXPECT_EQ(at(0, 1.9f), 1u);
    EXPECT_EQ(at(1.9f, 0), 0u);

    box.SetOffset({3, 0});  // the offset turns with the object
    // Turned by 90 degrees, the offset (3, 0) puts the centre at about (0, 3), which is why (3, 0)
    // itself misses.
    const Vector3 centre = box.GetTransform().TransformPoint({3, 0, 0});
    EXPECT_EQ(at(centre.x, centre.y), 1u);
    EXPECT_EQ(at(3, 0), 0u);
    box.SetOffset({});

    box.GetTransform().SetEulerAngles({});
    // Half the height is 0.25, times 4 gives 1, so y 0.9 is now inside.
    box.GetTransform().SetLocalScale({1, 4, 1});
    EXPECT_EQ(at(0, 0.9f), 1u) << "0.5 high, scaled by 4";

    auto& circle = Make<platform::CircleCollider2D>("circle", {10, 0, 0});
    circle.SetOffset({1, 0});
    // The circle covers x 10 to 12. Doubling the x scale below moves its centre to 12 and its
    // radius to 2, so it reaches 14.
    circle.SetRadius(1);
    EXPECT_EQ(at(11.9f, 0), 1u);
    EXPECT_EQ(at(9.5f, 0), 0u);
    circle.GetTransform().SetLocalScale({2, 1, 1});
    EXPECT_EQ(at(13.9f, 0), 1u) << "offset and radius scale with the object";
}

TEST_F(RayQueries, DisabledAndInactiveCollidersAreNotQueried) {
    auto& a = Make<platform::BoxCollider2D>("a", {});
    auto& b = Make<platform::SphereCollider3D>("b", {0, 0, 5});
    // One collider is switched off itself, the other through its object; either must hide it from
    // queries, and undoing it must bring it back.
    a.SetEnabled(false);
    b.GetSceneObject().SetActive(false);
    EXPECT_EQ(platform::RaycastAll2D(kDown, hits2D), 0u);
    EXPECT_EQ(platform::RaycastAll3D(kDown, hits3D), 0u);
    a.SetEnabled(true);
    b.GetSceneObject().SetActive(true);
    EXPECT_EQ(platform::RaycastAll2D(kDown, hits2D), 1u);
    EXPECT_EQ(platform::RaycastAll3D(kDown, hits3D), 1u);
}

TEST_F(RayQueries, ThreeDimensionalHitsAreSortedWithPointsAndOutwardNormals) {
    auto& sphere = Make<platform::SphereCollider3D>("sphere", {0, 0, 5});
    sphere.SetRadius(1);
    // Made after the sphere but nearer, so the expected order comes from distance and not from
    // creation. The faces met are at z -1 and z 4, hence 9 and 14.
    auto& box = Make<platform::BoxCollider3D>("box", {0, 0, 0});
    box.SetSize({2, 2, 2});
    Make<platform::BoxCollider3D>("aside", {5, 3, 0});

    ASSERT_EQ(platform::RaycastAll3D(kDown, hits3D), 2u);
    EXPECT_EQ(Names(hits3D), (std::vector<std::string>{"box", "sphere"}));
    EXPECT_FLOAT_EQ(hits3D[0].distance, 9.0f);
    EXPECT_EQ(hits3D[0].point, (Vector3{0, 0, -1}));
    EXPECT_EQ(hits3D[0].normal, (Vector3{0, 0, -1}));
    EXPECT_FLOAT_EQ(hits3D[1].distance, 14.0f);
    EXPECT_EQ(hits3D[1].normal, (Vector3{0, 0, -1}));

    // A rotated, scaled box: the ray meets the face turned towards it.
    box.GetTransform().SetEulerAngles({0, 45, 0});
    box.GetTransform().SetLocalScale({1, 1, 3});
    // Along x the ray is inside the (1, 3) half extents while |x| cos 45 <= 1.
    ASSERT_EQ(platform::RaycastAll3D(Ray{{-10, 0, 0}, {1, 0, 0}}, hits3D), 1u);
    // The ray enters at x = -sqrt 2, about 8.586 from its start. The normal must still have length
    // 1 despite the uneven scale.
    EXPECT_NEAR(hits3D[0].distance, 10.0f - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hits3D[0].normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hits3D[0].normal.Length(), 1.0f, 1e-4f);
}

TEST_F(RayQueries, ARayStartingInsideMeetsTheFarSideOnlyWithBackfaces) {
    auto& sphere = Make<platform::SphereCollider3D>("sphere", {0, 0, 0});
    sphere.SetRadius(2);
    auto& box = Make<platform::BoxCollider3D>("box", {0, 0, 0});
    box.SetSize({2, 2, 2});
    const Ray fromInside{{0, 0, 0}, {0, 0, 1}};

    EXPECT_FALSE(platform::QueriesHitBackfaces());
    EXPECT_EQ(platform::RaycastAll3D(fromInside, hits3D), 0u);

    platform::SetQueriesHitBackfaces(true);
    ASSERT_EQ(platform::RaycastAll3D(fromInside, hits3D), 2u);
    EXPECT_EQ(Names(hits3D), (std::vector<std::string>{"box", "sphere"}));
    EXPECT_FLOAT_EQ(hits3D[0].distance, 1.0f);
    // The normal of a backface still points out of the shape, so here it runs along the ray and
    // not against it.
    EXPECT_EQ(hits3D[0].normal, (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(hits3D[1].distance, 2.0f);
    EXPECT_EQ(hits3D[1].point, (Vector3{0, 0, 2}));

    Engine::Get().Reset();
    EXPECT_FALSE(platform::QueriesHitBackfaces()) << "a world reset turns it off";
}

TEST_F(RayQueries, ReusedBuffersKeepTheirStorage) {
    for (int i = 0; i < 20; ++i)
        Make<platform::BoxCollider2D>("box", {0, 0, static_cast<float>(i)});
    platform::RaycastAll2D(kDown, hits2D);
    // The first query has grown the buffer to 20 hits; the address must then stay the same through
    // the repeats.
    const auto* storage = hits2D.data();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(platform::RaycastAll2D(kDown, hits2D), 20u);
    EXPECT_EQ(hits2D.data(), storage);
}

}  // namespace
