#include "app/ScreenshotCommand.h"

#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "engine/backend/headless/VideoStill.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlMediaBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Error.h"
#include "engine/media/MediaSystem.h"
#include "engine/runtime/Runtime.h"
#include "sdk/AdNetwork.h"

namespace callsim {

void ScreenshotCommand::Register(Driver& driver) {
    driver.AddCommand(
        "screenshot", "screenshot FILE", "draw the screen offscreen and write it to FILE as a PNG picture",
        [&driver](const Driver::Args& args) {
            Driver::ExpectArgs(args, 1);
            const std::filesystem::path file = args[0];
            if (file.empty() || !file.has_filename())
                throw engine::ArgumentError("'" + args[0] + "' is not a file name");
            engine::Runtime& runtime = driver.GetRuntime();
            const engine::Device& device = runtime.GetDevice();
            engine::VideoStill still(runtime);
            engine::OffscreenTarget target(device.screenWidth, device.screenHeight);
            engine::SdlRenderer renderer(runtime, target.Renderer());
            // A window's backend has the picture on screen; headless, the playing video is decoded up to its
            // player's time for this one picture.
            if (auto* media =
                    dynamic_cast<engine::SdlMediaBackend*>(&engine::MediaSystem::Of(runtime).Backend())) {
                renderer.SetVideoSource([media] { return media->CurrentVideoFrame(); });
                // The window's picture may be only in the window's texture by now: then the next one is
                // shown at once, which this renderer can upload.
                renderer.SetVideoHandback(nullptr, [media] { return media->RestoreVideoFrame(); });
            } else {
                renderer.SetVideoSource([&still] { return still.Picture(); });
            }
            renderer.SetAdOverlaySource([&runtime] { return sdk::AdNetwork::For(runtime).Overlay(); });
            renderer.Draw();
            target.SavePng(file);
            driver.Reply("screenshot " + file.string() + " (" + std::to_string(target.Width()) + " x " +
                         std::to_string(target.Height()) + ")");
        });
}

}  // namespace callsim
