/*
 * Checks a curve made of three separate curves, one for each component of a vector. The first
 * tests build it in code; the last reads it from asset files, through a small reflected asset type
 * and a temporary content folder. That folder is written first, then checked for faults, and only
 * then made the content root to load from. The content root is shared by the process, so the
 * fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/authoring/content_check.h"
#include "platform/authoring/data_asset.h"
#include "platform/authoring/resources.h"
#include "util/animation_curve_v3.h"

using Orvelle::Tools::Property::AnimationCurveV3;
using platform::Vector3;

namespace {

// The default curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Outside the
// keys it holds the value of the nearest end.
TEST(AnimationCurveV3, DefaultCurvesEaseFromZeroToOne) {
    const AnimationCurveV3 curve;
    EXPECT_EQ(curve.Evaluate(0.5f), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(curve.Evaluate(2.0f), (Vector3{1, 1, 1}));
    EXPECT_EQ(curve.Evaluate(-1.0f), (Vector3{0, 0, 0}));
    const Vector3 quarter = curve.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(quarter.y, 3 * 0.0625f - 2 * 0.015625f);
}

// The accessors must return references, or the edits would be made to copies. At time 2, x holds
// its default end of 1, y sits on its new key, and z has a single key and so is -3 at this time
// too.
TEST(AnimationCurveV3, AccessorsAreTheCurvesThemselves) {
    AnimationCurveV3 curve;
    curve.y().AddKey(2.0f, 5.0f);
    curve.z().ClearKeys();
    curve.z().AddKey(0.0f, -3.0f);
    const Vector3 v = curve.Evaluate(2.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_FLOAT_EQ(v.z, -3.0f);
}

}  // namespace

// A data asset holding one curve, to read it as authoring does.
namespace curve_test {
class Clip : public platform::DataAsset {
  public:
    Orvelle::Tools::Property::AnimationCurveV3 curve;
};
}  // namespace curve_test

// These two names are what the asset text must use: the first as its "type", the second as the key
// under "fields".
GW_REFLECT(curve_test::Clip, "Tests.CurveClip", platform::DataAsset).Field("curve", &curve_test::Clip::curve);

namespace {

namespace fs = std::filesystem;

class AuthoredCurve : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // clearing it first removes leftovers from an earlier process with the same id.
        root_ = fs::path(testing::TempDir()) / ("curve_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "resources");
        fs::create_directories(root_ / "scenes");
    }
    void TearDown() override {
        // Restored before the folder is deleted, so the content root never points at a directory
        // that is gone.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        fs::remove_all(root_);
    }
    // Expects the curves as a complete JSON array. The stream is a temporary, so the file is
    // flushed and closed when the statement ends, and a read that follows sees all of it.
    void Write(const std::string& name, const std::string& curves) {
        std::ofstream(root_ / "resources" / (name + ".asset"))
            << R"({"type": "Tests.CurveClip", "fields": {"curve": {"_curves": )" << curves << "}}}";
    }
    fs::path root_;
};

// The two assets differ in the number of curves, three against two, so a single fault that names
// Short also shows that Good passed.
TEST_F(AuthoredCurve, ReadsThreeCurvesAndRefusesAnotherCount) {
    const std::string line =
        R"({"keys": [{"time": 0, "value": 2}, {"time": 1, "value": 4, "inTangent": 2}]})";
    const std::string flat = R"({"keys": [{"time": 0, "value": 5}]})";
    Write("Good", "[" + line + ", " + flat + ", " + flat + "]");
    Write("Short", "[" + line + ", " + flat + "]");

    size_t files = 0;
    const std::vector<std::string> faults = platform::CheckContent(root_, &files);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Short.asset"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("curve._curves: expected exactly 3 elements, got 2"), std::string::npos)
        << faults[0];

    // Load takes the bare asset name, so the root has to be switched before the call.
    platform::Resources::SetContentRoot(root_);
    const curve_test::Clip* clip = platform::Resources::Load<curve_test::Clip>("Good");
    ASSERT_NE(clip, nullptr);
    // Time 1 is exactly the second key of the first curve, so the tangents play no part and x is
    // 4. The other two have one key and stay at 5.
    const platform::Vector3 end = clip->curve.Evaluate(1.0f);
    EXPECT_FLOAT_EQ(end.x, 4.0f);
    EXPECT_FLOAT_EQ(end.y, 5.0f);
    EXPECT_FLOAT_EQ(end.z, 5.0f);
    EXPECT_FLOAT_EQ(clip->curve.Evaluate(0.0f).x, 2.0f);
}

}  // namespace
