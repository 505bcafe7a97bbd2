#pragma once
// The driver's "ad" command, which steers the simulated ad network of the driver's runtime
// (sdk::AdNetwork::For(runtime)): the fill switches, load and watch seconds, show failures, whether the
// viewer watches rewarded videos to the end; "ad close" closes the showing advertisement now (its events come
// with the next frame) and "ad status" prints where the network stands. The app key is never printed.
//   ad fill on|off                  both interstitials and rewarded videos
//   ad fill-interstitial on|off     ad fill-rewarded on|off
//   ad load-seconds S               ad watch-seconds S
//   ad show-fail on|off             ad watch-to-end on|off
//   ad close                        ad status

namespace callsim {

class Driver;

// Adds the command to `driver`.
void AddAdCommands(Driver& driver);

}  // namespace callsim
