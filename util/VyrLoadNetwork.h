#pragma once
// Downloads a text or an audio clip from a URL in the background and hands the result to a completion
// callback. One component for the whole process, on a scene object of its own named "VyrLoadNetwork", made on
// the first Instance access, kept across scene loads and hidden and never saved (HideFlags::HideAndDontSave).
// Each download is a step routine of it that owns its web request; stopping the routine (by its handle) or
// destroying the component ends the download at once, without a callback, and releases the request. The
// transfers move on in the component's every-frame step, so no frame waits for the network (while the
// component is disabled they wait), and downloaded audio is decoded on a thread of its own
// (engine::AudioDecodeJob). Callbacks on the main thread only. Usage:
//   VyrLoadNetwork::Instance()->StartDownloadText(url, [](std::optional<std::string> content,
//                                                         std::optional<std::string> error) { ... });
// Exactly one of the two arguments is set in each call. The callback sees success for any answer from the
// server, an HTTP error status included (its body is the content); only a connection failure is an error. If
// the callback throws while handling the content, it is called once more with no content and the message.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/net/AudioDownloadDecoder.h"
#include "engine/net/WebClient.h"

class VyrLoadNetwork : public engine::Component {
  public:
    using TextCallback =
        std::function<void(std::optional<std::string> content, std::optional<std::string> error)>;
    // The content is the clip the media layer decoded (see engine::AudioDownloadDecoder).
    using AudioClipCallback =
        std::function<void(std::shared_ptr<engine::Asset> content, std::optional<std::string> error)>;

    // The component, made first when there is none (or it was destroyed); nullptr outside play mode (no
    // runtime running).
    static VyrLoadNetwork* Instance();
    // Makes the component unless one exists or no runtime is running.
    static void Init();

    // For callers' own bookkeeping; the module never sets or reads it.
    bool IsInitialized() const { return isInitialized_; }
    void SetIsInitialized(bool value) { isInitialized_ = value; }

    // Start a download and return the handle of its routine (StopRoutine ends it). `complete` must be set:
    // ArgumentError otherwise, and nothing starts.
    engine::RoutineHandle StartDownloadText(std::string url, TextCallback complete);
    engine::RoutineHandle StartDownloadAudioClip(std::string url, engine::AudioFormat type,
                                                 AudioClipCallback complete);

  protected:
    void OnFrame() override;

  private:
    engine::Routine GetTextContent(std::string url, TextCallback complete);
    engine::Routine GetAudioClip(std::string url, engine::AudioFormat type, AudioClipCallback complete);
    std::unique_ptr<engine::WebRequest> Send(const std::string& url);

    static engine::Ref<VyrLoadNetwork> instance;

    bool isInitialized_ = false;
    engine::WebClient client_;
};
