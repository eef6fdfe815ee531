// Instantiating an object template of 200 scene objects, each with one reflected component whose
// fields include references inside the tree (re-pointed in every copy) and outside it (kept).
// Each iteration makes one copy and adopts it into the scene (creation and enable hooks run);
// 1,000 iterations. Reports microseconds per instance and heap allocations per instance.

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace {

struct Part : platform::Component {
    int index = 0;
    float weight = 1.0f;
    std::string label;
    platform::Vector3 offset;
    std::vector<int> tags;
    platform::Ref<Part> rootPart;
    platform::Ref<platform::SceneObject> parent;
};

// A tree of `count` objects, breadth first with up to 10 children each.
platform::ObjectTemplate MakeTemplate(int count) {
    std::unique_ptr<platform::SceneObject> root = platform::SceneObject::CreateDetached("Root");
    Part& rootPart = root->AddComponent<Part>();
    std::deque<platform::SceneObject*> open = {root.get()};
    int made = 1;
    while (made < count) {
        platform::SceneObject* parent = open.front();
        open.pop_front();
        for (int i = 0; i < 10 && made < count; ++i, ++made) {
            auto child = platform::SceneObject::CreateDetached("Part" + std::to_string(made));
            Part& part = child->AddComponent<Part>();
            part.index = made;
            part.label = "part";
            part.tags = {1, 2, 3};
            part.rootPart = &rootPart;
            part.parent = parent;
            open.push_back(&platform::SceneObject::Adopt(std::move(child), *parent));
        }
    }
    return platform::ObjectTemplate(std::move(root));
}

void BM_InstantiateTemplate(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const int objects = static_cast<int>(state.range(0));
    platform::ObjectTemplate prefab = MakeTemplate(objects);
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        platform::SceneObject& copy = prefab.Instantiate();
        benchmark::DoNotOptimize(&copy);
    }
    state.counters["objects"] = objects;
    state.counters["allocs_per_instance"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                            static_cast<double>(state.iterations());
    platform::Engine::Get().Reset();
}

}  // namespace

GW_REFLECT(Part, "Bench.Part", platform::Component)
    .Field("index", &Part::index)
    .Field("weight", &Part::weight)
    .Field("label", &Part::label)
    .Field("offset", &Part::offset)
    .Field("tags", &Part::tags)
    .Field("rootPart", &Part::rootPart)
    .Field("parent", &Part::parent);

BENCHMARK(BM_InstantiateTemplate)->Arg(200)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateTemplate)->Arg(50)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateTemplate)->Arg(800)->Iterations(250)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
