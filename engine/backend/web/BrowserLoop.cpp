#include "engine/backend/web/BrowserLoop.h"

#include <SDL2/SDL_mixer.h>
#include <emscripten/emscripten.h>

#include <utility>

#include "engine/backend/web/BrowserStorage.h"
#include "engine/backend/web/BrowserTextInput.h"

namespace engine::web {

namespace {
// Frames in a row that drew nothing before the loop rests, and the time between its frames then. A resting
// loop runs on a timer, not on the display's animation frames: as long as a page asks for animation frames
// the browser makes a frame for it at the display's rate, which costs more than the app's own resting frame.
constexpr int kRestAfter = 30;
constexpr int kRestPeriodMs = 100;

struct Loop {
    std::function<BrowserLoop::Frame()> frame;
    int unchanged = 0;
    bool resting = false;
    bool audioSuspended = false;
    double framesRun = 0;
    double framesDrawn = 0;

    // From within a frame: the next one comes at the new pace.
    void SetResting(bool rest) {
        if (resting == rest)
            return;
        resting = rest;
        if (rest)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestPeriodMs);
        else
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }

    // From outside the frames (an input listener): the timer already set would still wait out its period, so
    // the loop is started again on the display's next frame.
    void WakeNow() {
        unchanged = 0;
        if (!resting)
            return;
        resting = false;
        emscripten_pause_main_loop();
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        emscripten_resume_main_loop();
    }

    // SDL feeds the page's audio output from the page's thread whether anything plays or not; at rest with
    // no sound playing the output is suspended, and it resumes in the frame a sound starts (or on waking).
    void SetAudioSuspended(bool suspend) {
        if (audioSuspended == suspend)
            return;
        audioSuspended = suspend;
        // pre.js does it: the audio context is SDL's.
        if (suspend)
            EM_ASM({ Module.callsimSetAudio(false); });
        else
            EM_ASM({ Module.callsimSetAudio(true); });
    }
};

Loop* running = nullptr;

void Step(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    const BrowserLoop::Frame result = loop.frame();
    // Within the frame of the write: the browser's save is asynchronous, so the sooner it starts the less a
    // closed tab can lose.
    BrowserStorage::SaveIfChanged();
    // The page's stand-in for the keyboard follows the focus the frame left.
    BrowserTextInput::AfterFrame();
    if (result == BrowserLoop::Frame::End) {
        emscripten_cancel_main_loop();
        return;
    }
    const bool drawn = result == BrowserLoop::Frame::Drawn;
    loop.unchanged = drawn ? 0 : loop.unchanged + 1;
    loop.SetResting(loop.unchanged >= kRestAfter);
    loop.SetAudioSuspended(loop.resting && Mix_Playing(-1) == 0 && Mix_PlayingMusic() == 0);
    // For the page's figures (the browser tests read them through callsim_frames).
    loop.framesRun += 1;
    loop.framesDrawn += drawn ? 1 : 0;
}
}  // namespace

void BrowserLoop::Run(std::function<Frame()> frame) {
    // Lives as long as the page: the loop may call it until the tab closes.
    running = new Loop{std::move(frame)};
    // Input wakes a resting loop before its frame handles the input: pre.js calls callsim_wake.
    // 0 frames per second: the display's own rate. The last argument hands the stack to the browser.
    emscripten_set_main_loop_arg(Step, running, 0, 1);
}

void BrowserLoop::Wake() {
    if (running) {
        running->WakeNow();
        running->SetAudioSuspended(false);
    }
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void callsim_wake() {
    engine::web::BrowserLoop::Wake();
}

// Frames the loop ran so far (`drawn` 0), or of those the ones that drew a new picture (`drawn` 1).
extern "C" EMSCRIPTEN_KEEPALIVE double callsim_frames(int drawn) {
    if (!engine::web::running)
        return 0;
    return drawn ? engine::web::running->framesDrawn : engine::web::running->framesRun;
}
