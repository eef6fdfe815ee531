/*
 * Implements the fixture's test types: Gadget hooks that log to a shared journal, a temporary
 * folder that acts as the content root, and the registrations that tie the type, field and method
 * names used in JSON to C++ members. A test writes files through TempContent, and loading them
 * then finds the classes by these registered names.
 */
#include <atomic>
#include <fstream>
#include <random>

#include "authoring_fixture.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace authoring_test {

std::vector<std::string>& Journal() {
    // Built on the first call and shared by all tests in the process, so AuthoringTest::SetUp
    // clears it.
    static std::vector<std::string> journal;
    return journal;
}

void Gadget::Fire() { Journal().push_back(GetSceneObject().Name() + ".Fire"); }
void Gadget::Say(const std::string& text) { Journal().push_back(GetSceneObject().Name() + ".Say " + text); }
void Gadget::OnCreate() { Journal().push_back(GetSceneObject().Name() + ".create"); }
void Gadget::OnEnable() { Journal().push_back(GetSceneObject().Name() + ".enable"); }
void Gadget::OnDestroy() { Journal().push_back(GetSceneObject().Name() + ".destroy"); }

TempContent::TempContent() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The random number keeps separate processes apart, the counter separate folders within one
    // process, as when a test makes a second TempContent beside the fixture's.
    base_ = std::filesystem::temp_directory_path() /
            ("gw-authoring-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    root_ = base_ / "content";
    std::filesystem::create_directories(root_ / "resources");
    std::filesystem::create_directories(root_ / "scenes");
    // The content root is global, so the newest folder takes over. Once it is destroyed the
    // default root applies, not that of an older TempContent.
    platform::Resources::SetContentRoot(root_);
}

TempContent::~TempContent() {
    // The root moves away before the files it points to are deleted.
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(base_, ec);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it. Binary mode keeps line breaks as given.
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace authoring_test

using namespace authoring_test;

// The check also covers Stats inside other fields: a team whose second entry has hp -5 is refused
// at team[1].hp.
GW_REFLECT(authoring_test::Stats, "Test.Stats")
    .Field("hp", &Stats::hp)
    .Check("hp", "hit points of at least 0", [](const Stats& s) { return s.hp >= 0; })
    .Field("speed", &Stats::speed)
    .Field("tags", &Stats::tags);

GW_REFLECT(authoring_test::Gadget, "Test.Gadget", platform::Component)
    .Field("flag", &Gadget::flag)
    .Field("count", &Gadget::count)
    .Field("small", &Gadget::small)
    .Field("ratio", &Gadget::ratio)
    .Field("precise", &Gadget::precise)
    .Field("label", &Gadget::label)
    .Field("mood", &Gadget::mood)
    .Field("v2", &Gadget::v2)
    .Field("v3", &Gadget::v3)
    .Field("q", &Gadget::q)
    .Field("ints", &Gadget::ints)
    .Field("grid", &Gadget::grid)
    .Field("stats", &Gadget::stats)
    .Field("team", &Gadget::team)
    .Field("other", &Gadget::other)
    .Field("peer", &Gadget::peer)
    .Field("peers", &Gadget::peers)
    .Field("anchor", &Gadget::anchor)
    .Field("asset", &Gadget::asset)
    .Field("prefab", &Gadget::prefab)
    .Field("table", &Gadget::table)
    .Field("onFire", &Gadget::onFire)
    .Method("Fire", &Gadget::Fire)
    .Method("Add", &Gadget::Add)
    .Method("Scale", &Gadget::Scale)
    .Method("Say", &Gadget::Say)
    .Method("Toggle", &Gadget::Toggle)
    .Method("Point", &Gadget::Point);

// The member is private, and JSON knows it as "code", without the underscore.
GW_REFLECT(authoring_test::Secretive, "Test.Secretive", platform::Component).Field("code", &Secretive::code_);

GW_REFLECT(authoring_test::TestAsset, "Test.TestAsset", platform::DataAsset)
    .Field("value", &TestAsset::value)
    .Field("text", &TestAsset::text)
    .Field("next", &TestAsset::next)
    .Field("list", &TestAsset::list)
    .Field("prefab", &TestAsset::prefab)
    .Field("prefabRoot", &TestAsset::prefabRoot)
    .Field("prefabGadget", &TestAsset::prefabGadget);

// Naming TestAsset as the base lets a Test.DerivedAsset file set inherited fields such as list.
GW_REFLECT(authoring_test::DerivedAsset, "Test.DerivedAsset", authoring_test::TestAsset)
    .Field("extra", &DerivedAsset::extra);

GW_REFLECT(authoring_test::OtherAsset, "Test.OtherAsset", platform::DataAsset).Field("n", &OtherAsset::n);
