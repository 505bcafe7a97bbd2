#include "util/VyrLoadNetwork.h"

#include <exception>
#include <utility>

#include "engine/core/Error.h"
#include "engine/net/AudioDecodeJob.h"
#include "engine/runtime/Runtime.h"

engine::Ref<VyrLoadNetwork> VyrLoadNetwork::instance;

VyrLoadNetwork* VyrLoadNetwork::Instance() {
    if (!instance)
        Init();
    return instance.Get();
}

void VyrLoadNetwork::Init() {
    if (instance || !engine::Runtime::HasCurrent())
        return;
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::SceneObject& object = runtime.CreateSceneObject("VyrLoadNetwork");
    // The app's plumbing, not part of its scene: no lookup, listing or copy of the scene meets it.
    object.SetHideFlags(engine::HideFlags::HideAndDontSave);
    instance = &object.AddComponent<VyrLoadNetwork>();
    runtime.KeepAcrossLoads(object);
}

namespace {
// A body that could not be taken in whole is no content: handing on the part that came would report a
// failure as success.
bool Failed(const engine::WebRequest& request) {
    return request.GetResult() == engine::WebRequestResult::ConnectionError ||
           request.GetResult() == engine::WebRequestResult::DataProcessingError;
}
}  // namespace

engine::RoutineHandle VyrLoadNetwork::StartDownloadText(std::string url, TextCallback complete) {
    if (!complete)
        throw engine::ArgumentError("StartDownloadText needs a completion callback");
    return StartRoutine(GetTextContent(std::move(url), std::move(complete)));
}

engine::RoutineHandle VyrLoadNetwork::StartDownloadAudioClip(std::string url, engine::AudioFormat type,
                                                             AudioClipCallback complete) {
    if (!complete)
        throw engine::ArgumentError("StartDownloadAudioClip needs a completion callback");
    return StartRoutine(GetAudioClip(std::move(url), type, std::move(complete)));
}

// Frame step 3, before step routines in step 4: a transfer that ends here is seen by its routine this frame.
void VyrLoadNetwork::OnFrame() {
    client_.Poll();
}

std::unique_ptr<engine::WebRequest> VyrLoadNetwork::Send(const std::string& url) {
    engine::Runtime::Current().GetLog().Info("Downloading: " + url);
    return client_.Get(url);
}

engine::Routine VyrLoadNetwork::GetTextContent(std::string url, TextCallback complete) {
    // Owned by this routine's frame: released when the routine ends, however it ends.
    const std::unique_ptr<engine::WebRequest> request = Send(url);
    while (!request->IsDone())
        co_await engine::NextFrame{};

    if (Failed(*request)) {
        complete(std::nullopt, request->GetError());
        co_return;
    }
    try {
        // Moved, not copied: a large body would otherwise cost a whole copy inside this frame.
        complete(request->TakeBody(), std::nullopt);
    } catch (const std::exception& e) {
        complete(std::nullopt, std::string(e.what()));
    }
}

engine::Routine VyrLoadNetwork::GetAudioClip(std::string url, engine::AudioFormat type,
                                             AudioClipCallback complete) {
    const std::unique_ptr<engine::WebRequest> request = Send(url);
    while (!request->IsDone())
        co_await engine::NextFrame{};

    if (Failed(*request)) {
        complete(nullptr, request->GetError());
        co_return;
    }
    // Decoded off the main thread, the routine waiting across frames as for the transfer: a long clip
    // would otherwise hold up this frame for as long as decoding takes.
    std::shared_ptr<engine::AudioDecodeJob> decode;
    try {
        decode = engine::AudioDecodeJob::Start(request->TakeBody(), type);
    } catch (const std::exception& e) {
        complete(nullptr, std::string(e.what()));
        co_return;
    }
    while (!decode->IsDone())
        co_await engine::NextFrame{};
    try {
        std::shared_ptr<engine::Asset> clip = decode->Take();
        complete(std::move(clip), std::nullopt);
    } catch (const std::exception& e) {
        complete(nullptr, std::string(e.what()));
    }
}
