/*
 * Reads the runtime's device for its reply and, when given two sides, writes them there first.
 * Both sides are parsed into locals before the device is touched, so a bad height leaves the old
 * width in place too.
 */
#include "app/ScreenCommand.h"

#include <cstdint>
#include <string>

#include "app/Driver.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"

namespace callsim {

namespace {

int ParseSide(const std::string& text) {
    std::int64_t side = 0;
    try {
        side = Driver::ParseCount(text);
    } catch (const engine::ArgumentError&) {
        // Lies below the smallest side, so text that isn't a count gets the same range message as
        // a number that is too small.
        side = -1;
    }
    // The range is tested on the 64-bit value; narrowing first could turn 4294967312 into 16 and
    // let it pass.
    if (side < ScreenCommand::kMinSide || side > ScreenCommand::kMaxSide)
        throw engine::ArgumentError("'" + text + "' is not a screen side of " +
                                    std::to_string(ScreenCommand::kMinSide) + " to " +
                                    std::to_string(ScreenCommand::kMaxSide) + " pixels");
    return static_cast<int>(side);
}

}  // namespace

void ScreenCommand::Register(Driver& driver) {
    driver.AddCommand("screen", "screen [WIDTH HEIGHT]",
                      "print the screen size and safe-area insets; with a size, resize the screen first",
                      [&driver](const Driver::Args& args) {
                          // Either no words or exactly two: a width alone is refused.
                          if (!args.empty())
                              Driver::ExpectArgs(args, 2);
                          engine::Device& device = driver.GetRuntime().GetDevice();
                          if (!args.empty()) {
                              // Both checked before either changes.
                              const int width = ParseSide(args[0]);
                              const int height = ParseSide(args[1]);
                              device.screenWidth = width;
                              device.screenHeight = height;
                          }
                          // Read from the device after any change, so one reply serves both forms.
                          driver.Reply("screen " + std::to_string(device.screenWidth) + " x " +
                                       std::to_string(device.screenHeight) + ", safe-area insets top " +
                                       std::to_string(device.insetTop) + ", bottom " +
                                       std::to_string(device.insetBottom));
                      });
}

}  // namespace callsim
