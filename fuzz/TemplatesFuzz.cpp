// The template and scene loader: fuzzed text is parsed as the .template.json and .scene.json loaders do and
// built in a fresh runtime, a scene (an object with "roots") through LoadScene, anything else as a template
// through Instantiate. The tree then lives a few frames, is cloned, and the runtime is torn down. Checks: a
// refused text is a FormatError, and whatever else goes wrong is an error with a message, never a crash.

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzWorld.h"
#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/Template.h"
#include "engine/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    try {
        doc = engine::JsonRecordReader::Parse(text);
    } catch (const engine::FormatError&) {
        return 0;
    }
    const bool isScene = doc.is_object() && doc.contains("roots");
    FuzzWorld world;
    engine::Runtime& rt = world.rt;
    try {
        auto& tpl = static_cast<engine::Template&>(
            rt.GetResources().Add(isScene ? "Scenes/Fuzzed" : "Fuzzed",
                                  std::make_unique<engine::Template>(std::move(doc), isScene)));
        if (isScene) {
            rt.LoadScene("Fuzzed");
        } else {
            rt.Instantiate(tpl);
        }
        rt.Frame();
        for (engine::SceneObject* root : std::vector<engine::SceneObject*>(rt.Roots())) {
            if (root->IsAlive())
                rt.Clone(*root);
        }
        rt.Frame();
        rt.Frame();
    } catch (const std::exception&) {
        // Refused or failed with a message: what the player reports as an error line.
    }
    return 0;
}
