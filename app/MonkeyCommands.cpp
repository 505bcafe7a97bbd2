/*
 * Turns the words of one driver command into a frame count and a seed, runs a Monkey on the same
 * driver, and replies with its report line by line. Bad arguments throw before the Monkey is made,
 * so a mistyped command taps nothing.
 */
#include "app/MonkeyCommands.h"

#include <stdexcept>
#include <string>

#include "app/Driver.h"
#include "app/Monkey.h"
#include "engine/core/Error.h"
#include "engine/core/Limits.h"

namespace callsim {

void MonkeyCommands::Register(Driver& driver) {
    driver.AddCommand("monkey", "monkey FRAMES [SEED]",
                      "random taps, ad outcomes, focus and pause for FRAMES frames; prints a summary",
                      [&driver](const Driver::Args& args) {
                          if (args.empty() || args.size() > 2)
                              throw engine::ArgumentError("expects one or two arguments, got " +
                                                          std::to_string(args.size()));
                          const std::int64_t frames =
                              Driver::ParseCount(args[0], engine::limits::kDriverFrames);
                          // Without SEED the value is fixed, so two such runs start from the same
                          // seed.
                          const std::int64_t seed = args.size() > 1 ? Driver::ParseCount(args[1]) : 1;
                          Monkey monkey(driver);
                          const Monkey::Report report = monkey.Run(frames, static_cast<std::uint64_t>(seed));
                          for (const std::string& line : report.Lines())
                              driver.Reply(line);
                          // Checked only after the report has been replied, so a failing run still
                          // shows its whole summary.
                          if (report.unexpectedCount > 0) {
                              throw std::runtime_error(std::to_string(report.unexpectedCount) +
                                                       " warning or error lines are not on the allow-list");
                          }
                      });
}

}  // namespace callsim
