#pragma once
// A seeded random user for the headless player: each step it does one thing a user or the world could do
// and then lets a random number of frames pass, so timers, calls, chat answers and countdowns move on.
// The things it does:
//   - tap a control that a finger could reach now: an active, enabled click handler (an interactable button)
//     whose centre is on the screen and where the event system's own hit test finds that same handler, so
//     nothing covers it; the tap goes through the event system like any other;
//   - drag a scroll view that is reachable the same way, by a random distance;
//   - change what the simulated ad network does next: fill or not (each kind), how long loads and shows
//     take, fail every show or not, the viewer watching rewarded videos to their end (and so earning the
//     reward) or not, or close the showing advertisement now;
//   - lose or regain focus, pause or resume.
// At the end it gives the app its focus back and resumes it, if it had left them otherwise.
// The same seed gives the same run (the scene's own random numbers come from the player's --seed).
// While it runs it keeps watch: the warning and error lines of the debug log (each one either on the list of
// lines the app is meant to write or counted as unexpected), the screens shown, and at checkpoints the
// process's resident memory, the live scene objects and components, the object pool and the windows' view
// histories.
// Main-thread object; the driver (and its runtime) must outlive it.
// Usage:
//   Monkey monkey(driver);
//   const Monkey::Report report = monkey.Run(100000, 7);
//   for (const std::string& line : report.Lines()) driver.Reply(line);

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

class VyrView;

namespace callsim {

class Driver;

class Monkey {
  public:
    // What the process holds at one moment.
    struct Sample {
        std::int64_t frame = 0;
        // Resident memory in bytes; 0 where /proc cannot be read.
        std::int64_t residentBytes = 0;
        // Bytes the heap has handed out and not had back (0 where the allocator does not say).
        std::int64_t heapBytes = 0;
        std::int64_t sceneObjects = 0;
        std::int64_t components = 0;
        // Of those objects, the ones in the rows of list views: a list holds rows only for the items in sight
        // (and a spare), so this moves with the conversation and the scroll position, within what fits on
        // the screen.
        std::int64_t listRowObjects = 0;
        std::int64_t listRowComponents = 0;
        // Instances waiting in the object pool, and the identity numbers it keeps to refuse double releases.
        std::int64_t pooled = 0;
        std::int64_t poolIds = 0;
        // Entries of every window's view history, and the bytes its lists hold (a window is never shown
        // itself, so its list of the pushes since its last show grows with the history).
        std::int64_t history = 0;
        std::int64_t historyBytes = 0;
        // Step routines and the media calls the headless backend has recorded.
        std::int64_t routines = 0;
        std::int64_t mediaEvents = 0;
        std::int64_t mediaBytes = 0;
    };

    struct Report {
        std::int64_t frames = 0;
        std::uint64_t seed = 0;
        double wallSeconds = 0;
        // How many of each kind of action ran ("tap", "ad fill off", "pause true", ...).
        std::map<std::string, std::int64_t> actions;
        // Taps by the path of the control tapped.
        std::map<std::string, std::int64_t> tapped;
        // How often each screen came to the top of the top window.
        std::map<std::string, std::int64_t> screens;
        std::int64_t screenChanges = 0;
        // Warning and error lines on the allow-list, by the entry that allowed them.
        std::map<std::string, std::int64_t> allowedLines;
        // The others: how many, and the first few as they were printed.
        std::int64_t unexpectedCount = 0;
        std::vector<std::string> unexpectedLines;
        // At the start, at each checkpoint and at the end.
        std::vector<Sample> samples;
        // The first sample taken once every screen the run reached had been built; -1 when none.
        int warmSample = -1;

        // The summary as lines of text, for the driver's replies.
        std::vector<std::string> Lines() const;
    };

    explicit Monkey(Driver& driver);

    // Runs `frames` frames in all, with a checkpoint every `checkpointEvery` frames (0: ten of them).
    Report Run(std::int64_t frames, std::uint64_t seed, std::int64_t checkpointEvery = 0);

    // Where a warning or error line stands: the allow-list entry that covers it, or empty when none does.
    static std::string AllowedBy(const std::string& formattedLine);
    Sample Measure() const;

  private:
    void Step(Report& report);
    bool Tap(Report& report);
    bool Drag(Report& report);
    void ChangeAds(Report& report);
    std::int64_t PickFrames();
    std::uint64_t Below(std::uint64_t bound);
    static engine::Ref<VyrView> TopScreen();

    Driver& driver_;
    std::mt19937_64 random_;
    bool focused_ = true;
    bool paused_ = false;
};

}  // namespace callsim
