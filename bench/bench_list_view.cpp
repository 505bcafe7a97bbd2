// The virtualized list's cost must not grow with its item count: a frame and an append with 100,000 items
// should cost what they cost with 10 (within 10%). The viewport holds ten 100-unit rows, so both lists show
// the same number of rows and only the item count differs.
// A frame is about half a microsecond, so one timing of each size is at the mercy of whatever else the
// machine does in that half second. Each size is timed in many short repetitions, the two sizes' repetitions
// shuffled together (a busy or slow stretch falls on both), after a warm-up; run-all.sh compares their tenth
// percentiles (bench/ShuffledRepetitions.h).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/RegisterAllTypes.h"
#include "bench/ShuffledRepetitions.h"
#include "engine/assets/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectLayout.h"

using namespace engine;

namespace {

struct Bench {
    Runtime rt{RuntimeOptions{
        .resourcesDir = std::filesystem::temp_directory_path(), .dataDir = {}, .frameTime = 1.0 / 60}};
    ListView* list = nullptr;

    explicit Bench(int count) {
        callsim::RegisterAllTypes(rt.Types());
        rt.GetDevice().screenWidth = 1080;
        rt.GetDevice().screenHeight = 1000;
        auto& canvasObject = rt.CreateSceneObject("Canvas");
        canvasObject.AddComponent<Canvas>().referenceResolution = {1080, 1000};
        rt.GetResources().Add(
            "Row", std::make_unique<Template>(nlohmann::json::parse(R"({"name": "Row", "components": [
                                             {"type": "engine.RectLayout", "fields": {"sizeDelta": [0, 100]}},
                                             {"type": "engine.ListItem"}]})"),
                                              false));
        auto& o = rt.CreateSceneObject("List", &canvasObject.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.sizeDelta = {0, 0};
        list = &o.AddComponent<ListView>();
        auto& content = rt.CreateSceneObject("Content", &o.GetTransform()).AddComponent<RectLayout>();
        content.anchorMin = {0, 1};
        content.anchorMax = {1, 1};
        content.pivot = {0.5f, 1};
        content.sizeDelta = {0, 0};
        list->content = content;
        list->InitListView(count, [](ListView& lv, int index) {
            Ref<ListItem> row = lv.NewListViewItem("Row");
            row->itemIndex = index;
            row->GetSceneObject().GetComponent<RectLayout>()->SetSizeWithCurrentAnchors(Axis::Vertical, 100);
            return row;
        });
        list->MovePanelToItemIndex(count - 1, 0);
        rt.Frame();
        // Building 100,000 items' extents pushed the rows out of the caches; the timed frames start warm.
        for (int i = 0; i < kWarmFrames; ++i)
            rt.Frame();
    }

    static constexpr int kWarmFrames = 200;
};

void BM_ListViewFrame(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        b.rt.Frame();
    state.counters["rows"] = b.list->ShownItemCount();
}
BENCHMARK(BM_ListViewFrame)->Arg(10)->Arg(100000)->Apply(bench::ShuffledRepetitions);

// One append scrolled into view, then the removal that brings the list back to its size, so that every
// iteration starts from the same list.
void BM_ListViewAppend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Bench b(count);
    for (auto _ : state) {
        b.list->SetListItemCount(count + 1);
        b.list->MovePanelToItemIndex(count, 0);
        b.list->SetListItemCount(count);
        b.list->MovePanelToItemIndex(count - 1, 0);
    }
    state.counters["rows"] = b.list->ShownItemCount();
}
BENCHMARK(BM_ListViewAppend)->Arg(10)->Arg(100000)->Apply(bench::ShuffledRepetitions);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithShuffledRepetitions(argc, argv);
}
