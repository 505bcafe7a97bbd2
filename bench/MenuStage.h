#pragma once
// The app at its menu, with its background clip playing, for the menu-frame benchmarks: the packaged
// resources, every type, the start-up hooks and the first scene, then the end-to-end run's walk to the menu
// through the driver (home, next page, next page; each advertisement closed). Drawn, it has the real media
// backend (the video decoder on its worker thread) and the window's renderer drawing into a 540 x 960
// picture in memory, presented every frame as the window does.
// The app's screens keep static instances, so one stage is made per process, and the benchmark that uses
// it runs a fixed number of iterations (Google Benchmark calls it once).
// Usage:
//   bench::MenuStage stage(/*drawn=*/true);
//   if (stage.Problem().empty()) stage.Rt().Frame(1.0 / 60.0);

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AdCommands.h"
#include "app/Driver.h"
#include "app/RegisterAllTypes.h"
#include "app/UiCommands.h"
#include "bench/BenchPaths.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlMediaBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoFrame.h"
#include "engine/media/VideoPlayer.h"
#include "engine/runtime/Runtime.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOVideoPlayer.h"
#include "sdk/AdNetwork.h"
#include "tsdk/ads/InstallStartupHooks.h"

namespace bench {

constexpr int kMenuWidth = 540;
constexpr int kMenuHeight = 960;

class MenuStage {
  public:
    explicit MenuStage(bool drawn)
        : runtime_(engine::RuntimeOptions{.resourcesDir = bench::ResourcesDir(), .dataDir = {}}),
          driver_(runtime_, log_) {
        runtime_.GetLog().AddSink([this](engine::LogLevel level, const std::string&) {
            if (level == engine::LogLevel::Error)
                ++errorLines_;
        });
        callsim::UiCommands::Register(driver_);
        callsim::AddAdCommands(driver_);
        callsim::RegisterAllTypes(runtime_.Types());
        runtime_.GetRandom().Seed(7);
        runtime_.GetDevice().screenWidth = kMenuWidth;
        runtime_.GetDevice().screenHeight = kMenuHeight;
        if (drawn) {
            // As the window has it: scaled pictures are filtered.
            engine::SdlRenderer::FilterScaledPictures();
            auto media = std::make_unique<engine::SdlMediaBackend>(runtime_.GetLog());
            backend_ = media.get();
            engine::MediaSystem::Of(runtime_).SetBackend(std::move(media));
            target_ = std::make_unique<engine::OffscreenTarget>(kMenuWidth, kMenuHeight);
            renderer_ = std::make_unique<engine::SdlRenderer>(runtime_, target_->Renderer());
            renderer_->SetVideoSource([this] { return backend_->CurrentVideoFrame(); });
            renderer_->SetVideoHandback([this](const engine::VideoFrame& p) { backend_->LetGoVideoFrame(p); },
                                        [this] { return backend_->RestoreVideoFrame(); });
            engine::Runtime& rt = runtime_;
            renderer_->SetAdOverlaySource([&rt] { return sdk::AdNetwork::For(rt).Overlay(); });
            runtime_.AddPresenter([this] {
                renderer_->Draw();
                target_->Present();
            });
        }
        TSDK::Ads::InstallStartupHooks(runtime_);
        runtime_.RunStartupHooks();
        runtime_.LoadScene("Main");
        // Past the loading bar, then the end-to-end run's walk to the menu, each advertisement closed.
        driver_.Execute("seconds 2.1");
        for (const char* control :
             {"startBtn", "backBtn", "startBtn", "nextBtn", "backBtn", "nextBtn", "nextBtn"}) {
            const bool gated = std::string_view(control) != "backBtn";
            if (gated)
                driver_.Execute("seconds 1.1");
            driver_.Execute(std::string("tap ") + control);
            if (gated)
                driver_.Execute("ad close");
            driver_.Execute("frames 3");
        }
        driver_.Execute("seconds 1");
        const JOVMenuView* menu = runtime_.FindFirst<JOVMenuView>();
        if (driver_.ErrorCount() != 0 || !menu || !menu->IsActiveAndEnabled())
            problem_ = "the app did not reach the menu:\n" + log_.str();
        else if (drawn && !backend_->CurrentVideoFrame())
            problem_ = "the menu shows no video picture:\n" + log_.str();
    }
    ~MenuStage() {
        renderer_.reset();
        if (backend_)
            engine::MediaSystem::Of(runtime_).SetBackend(nullptr);
    }

    const std::string& Problem() const { return problem_; }
    // Error lines of the debug log so far.
    std::size_t ErrorCount() const { return errorLines_; }
    engine::Runtime& Rt() { return runtime_; }
    std::uint64_t PictureSerial() const {
        const engine::VideoFrame* picture = backend_ ? backend_->CurrentVideoFrame() : nullptr;
        return picture ? picture->serial : 0;
    }

    // Whether the picture on screen is not the one due at the menu player's time (its worker was behind).
    bool PictureLate() const {
        const engine::VideoFrame* picture = backend_ ? backend_->CurrentVideoFrame() : nullptr;
        const engine::VideoPlayer* player =
            JVOVideoPlayer::Instance ? JVOVideoPlayer::Instance->videoPlayer.Get() : nullptr;
        if (!picture || !player || !player->IsPlaying() || !player->GetClip())
            return false;
        return player->GetClip()->FrameAt(picture->pts) != player->GetFrame();
    }

  private:
    std::ostringstream log_;
    engine::Runtime runtime_;
    callsim::Driver driver_;
    engine::SdlMediaBackend* backend_ = nullptr;
    std::unique_ptr<engine::OffscreenTarget> target_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::string problem_;
    std::size_t errorLines_ = 0;
};

}  // namespace bench
