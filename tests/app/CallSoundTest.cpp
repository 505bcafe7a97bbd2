// In process, with the window's media backend installed and SDL's audio device writing to a file: the app's
// audio call is heard once it is accepted, and nothing is heard once it has ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AdCommands.h"
#include "app/Driver.h"
#include "app/UiCommands.h"
#include "engine/backend/sdl/SdlMediaBackend.h"
#include "engine/media/MediaSystem.h"
#include "screens/JVONextView.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/InstallStartupHooks.h"

namespace {

namespace fs = std::filesystem;

std::uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// The loudest 16-bit sample the device wrote in [from, to) bytes of its file.
int Loudest(const fs::path& file, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int loudest = 0;
    // Whole samples only.
    for (std::uintmax_t i = from & ~std::uintmax_t{1}; i + 1 < std::min<std::uintmax_t>(to, bytes.size());
         i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

// What the device writes while `ms` of real time pass, as a range of its file.
std::pair<std::uintmax_t, std::uintmax_t> Listen(const fs::path& file, int ms) {
    const auto from = SizeOf(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return {from, SizeOf(file)};
}

// The packaged app on the window's media backend, as the window sets it up, with the driver to walk it.
struct SoundWorld {
    TestWorld world;
    std::ostringstream out;
    std::unique_ptr<callsim::Driver> driver;
    bool hasAudio = false;

    void Execute(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            driver->Execute(line);
    }
};

std::unique_ptr<SoundWorld> StartWithSound(std::uint32_t seed = 0) {
    auto app = std::make_unique<SoundWorld>();
    engine::Runtime& rt = app->world.rt;
    if (seed)
        rt.GetRandom().Seed(seed);
    auto backend = std::make_unique<engine::SdlMediaBackend>(rt.GetLog(), &rt.GetMainThreadQueue());
    app->hasAudio = backend->HasAudio();
    engine::MediaSystem::Of(rt).SetBackend(std::move(backend));
    TSDK::Ads::InstallStartupHooks(rt);
    rt.RunStartupHooks();
    rt.LoadScene("Main");
    app->driver = std::make_unique<callsim::Driver>(rt, app->out);
    callsim::UiCommands::Register(*app->driver);
    callsim::AddAdCommands(*app->driver);
    return app;
}

TEST(CallSoundTest, TheAudioCallIsHeardWhileItLastsAndSilentAfter) {
    const fs::path dir = TestWorld::NewTempDir("call-sound");
    const fs::path file = dir / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    TSDK::Ads::AdsServices::Clear();
    {
        const auto app = StartWithSound();
        ASSERT_TRUE(app->hasAudio);
        callsim::Driver& driver = *app->driver;
        app->Execute({"ad fill off", "seconds 2.2", "tap startBtn", "frames 2", "tap nextBtn", "frames 2",
                      "tap nextBtn", "frames 2"});
        const auto menu = Listen(file, 300);

        driver.Execute("tap callAudioBtn");
        driver.Execute("frames 2");
        driver.Execute("tap startCallBtn");
        driver.Execute("frames 2");
        // Her greeting starts after a short lead-in, as a call connects.
        const auto call = Listen(file, 1200);

        driver.Execute("tap stopCallBtn");
        driver.Execute("frames 3");
        // What the device had queued before the stop comes out first.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto after = Listen(file, 500);

        ASSERT_EQ(driver.ErrorCount(), 0) << app->out.str();
        EXPECT_THAT(app->out.str(),
                    testing::HasSubstr("tapped Canvas/Window/Content/JOVCallAudioView/InCall/stopCallBtn"));
        EXPECT_TRUE(app->world.Errors().empty());
        // The device ran the whole time (44100 Hz stereo 16-bit is 176 bytes a millisecond).
        for (const auto& [from, to] : {menu, call, after})
            EXPECT_GT(to - from, 176u * 200) << "the device wrote too little";
        EXPECT_LT(Loudest(file, menu.first, menu.second), 50);
        EXPECT_GT(Loudest(file, call.first, call.second), 3000);
        EXPECT_LT(Loudest(file, after.first, after.second), 50);
    }
    TSDK::Ads::AdsServices::Clear();
    fs::remove_all(dir);
}

// Each seed draws its own take for the video call (several of them with CALLSIM_VOICE_SEEDS=N): her voice,
// the clip's sound track, is heard while the call is under way and gone once it has ended.
TEST(CallSoundTest, TheVideoCallHasHerVoiceWhateverTakeIsDrawn) {
    const char* wanted = std::getenv("CALLSIM_VOICE_SEEDS");
    const int seeds = wanted ? std::max(1, std::atoi(wanted)) : 2;
    const fs::path dir = TestWorld::NewTempDir("video-sound");
    const fs::path file = dir / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TSDK::Ads::AdsServices::Clear();
        // Process-wide, as a launch starts it.
        JVONextView::nextView = 0;
        const auto app = StartWithSound(static_cast<std::uint32_t>(seed));
        ASSERT_TRUE(app->hasAudio);
        callsim::Driver& driver = *app->driver;
        app->Execute({"ad fill off", "seconds 2.2", "tap startBtn", "frames 2", "tap nextBtn", "frames 2",
                      "tap nextBtn", "frames 2", "tap callVideoBtn", "frames 2", "tap startCallBtn"});
        // Frames in step with the device, so that the picture and its sound track run on together.
        std::pair<std::uintmax_t, std::uintmax_t> call{SizeOf(file), 0};
        for (int i = 0; i < 40; ++i) {
            driver.Execute("frames 2");
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
        call.second = SizeOf(file);
        driver.Execute("tap stopCallBtn");
        driver.Execute("frames 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto after = Listen(file, 500);
        ASSERT_EQ(driver.ErrorCount(), 0) << app->out.str();
        EXPECT_TRUE(app->world.Errors().empty());
        EXPECT_GT(Loudest(file, call.first, call.second), 3000) << "her voice while the call is under way";
        EXPECT_LT(Loudest(file, after.first, after.second), 50) << "silence once it has ended";
        std::cout << "seed " << seed << ": loudest " << Loudest(file, call.first, call.second) << " in call, "
                  << Loudest(file, after.first, after.second) << " after\n";
    }
    TSDK::Ads::AdsServices::Clear();
    fs::remove_all(dir);
}

}  // namespace
