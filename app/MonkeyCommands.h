#pragma once
// The driver's "monkey FRAMES [SEED]" command: a seeded random user (Monkey) taps what a finger could reach,
// changes what the simulated ad network does, loses and regains focus, pauses and resumes, with random runs
// of frames in between, for FRAMES frames in all; then it prints its summary: the actions of each kind, the
// screens shown, the warning and error lines (allowed or unexpected) and the memory, live objects, pool and
// view histories at checkpoints. SEED defaults to 1. The command fails (one "> error:" line after the
// summary) when a line outside the allow-list was written.
// Usage:
//   MonkeyCommands::Register(driver);

namespace callsim {

class Driver;

class MonkeyCommands {
  public:
    static void Register(Driver& driver);
};

}  // namespace callsim
