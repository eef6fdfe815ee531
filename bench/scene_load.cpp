// Loading an authored scene of 500 objects (ten roots, each a tree of 50) as the only scene:
// reading and parsing the file, building the objects through the registry, resolving references
// between them, unloading the previous copy and adopting the new one (hooks run).
// Reports milliseconds per load; the file size is in the counters.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using nlohmann::json;

struct Prop : platform::Component {
    int index = 0;
    float weight = 1.0f;
    std::string label;
    platform::Vector3 offset;
    std::vector<int> tags;
    platform::Ref<Prop> first;
    platform::Ref<platform::SceneObject> neighbour;
};

// A scene of `count` objects: roots of `perRoot` objects, each object with one Prop whose
// references point at the first prop and at the previous object of the file.
json MakeScene(int count, int perRoot) {
    json roots = json::array();
    int id = 1;
    for (int made = 0; made < count;) {
        json root = {{"name", "Root" + std::to_string(made)}, {"children", json::array()}};
        std::vector<json*> chain = {&root};
        for (int i = 0; i < perRoot && made < count; ++i, ++made) {
            json& node = i == 0 ? root : chain.back()->at("children").emplace_back(json::object());
            if (i > 0) {
                node["name"] = "Object" + std::to_string(made);
                node["children"] = json::array();
            }
            node["id"] = id;
            node["transform"] = {{"position", {made, 0, 0}}, {"euler", {0, 0, 10}}};
            node["components"] = {{{"id", id + 1},
                                   {"type", "Bench.Prop"},
                                   {"fields",
                                    {{"index", made},
                                     {"weight", 0.5},
                                     {"label", "prop"},
                                     {"offset", {1, 2, 3}},
                                     {"tags", {1, 2, 3}},
                                     {"first", 2},
                                     {"neighbour", made == 0 ? 1 : id - 2}}}}};
            // Every fifth object starts a new branch; the others hang under the last one.
            if (i % 5 == 0) chain.push_back(&node);
            id += 2;
        }
        roots.push_back(std::move(root));
    }
    return {{"roots", roots}};
}

void BM_LoadScene(benchmark::State& state) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("gw-bench-scene-" + std::to_string(std::random_device()()));
    const std::filesystem::path content = base / "content";
    std::filesystem::create_directories(content / "scenes");
    const std::string text = MakeScene(static_cast<int>(state.range(0)), 50).dump(1);
    std::ofstream(content / "scenes" / "Big.scene") << text;
    platform::Resources::SetContentRoot(content);
    platform::Engine::Get().Reset();

    for (auto _ : state) {
        platform::Scene* scene = platform::SceneLoading::LoadScene("Big");
        if (scene == nullptr) {
            state.SkipWithError("the scene did not load");
            break;
        }
        benchmark::DoNotOptimize(scene);
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1024.0;

    platform::Engine::Get().Reset();
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    std::filesystem::remove_all(base);
}

}  // namespace

GW_REFLECT(Prop, "Bench.Prop", platform::Component)
    .Field("index", &Prop::index)
    .Field("weight", &Prop::weight)
    .Field("label", &Prop::label)
    .Field("offset", &Prop::offset)
    .Field("tags", &Prop::tags)
    .Field("first", &Prop::first)
    .Field("neighbour", &Prop::neighbour);

BENCHMARK(BM_LoadScene)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
