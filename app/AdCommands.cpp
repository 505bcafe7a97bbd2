/*
 * Registers one driver command, "ad", whose first word picks an action and whose other words are
 * its arguments. The handler looks up the ad network of the driver's runtime, then writes into
 * that network's settings in place, closes the showing advertisement or prints a report. Bad words
 * end in ArgumentError, which Driver::Execute prints with the usage text; a close with nothing to
 * close throws runtime_error, printed without it. Arguments are checked before the writes, so a
 * refused command leaves the settings as they were.
 */
#include "app/AdCommands.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "app/Driver.h"
#include "engine/core/Error.h"
#include "sdk/AdNetwork.h"

namespace callsim {

namespace {

using engine::ArgumentError;

// Printed after an ArgumentError as well as in the help list, so it has to stay in step with the
// chain of action words in the handler.
constexpr const char* kUsage =
    "ad fill|fill-interstitial|fill-rewarded|show-fail|watch-to-end on|off, ad load-seconds|watch-seconds S, "
    "ad close, ad status";

// Exact, lower-case match: "ON" or "1" throws instead of counting as off.
bool ParseOnOff(const std::string& text) {
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    throw ArgumentError("'" + text + "' is neither on nor off");
}

const char* OnOff(bool value) {
    return value ? "on" : "off";
}

// Stream formatting drops trailing zeros: 2.5 gives "2.5 s" and 30 gives "30 s", where
// std::to_string would give "30.000000".
std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

// Ready reads "loaded" for a banner and "ready" for the other kinds; BannerText then adds whether
// the banner is shown. The return after the switch covers a value outside the enumerators.
std::string StateText(const sdk::AdNetwork& network, sdk::AdKind kind) {
    switch (network.State(kind)) {
        case sdk::AdState::None:
            return "none";
        case sdk::AdState::Loading:
            return "loading";
        case sdk::AdState::Ready:
            return kind == sdk::AdKind::Banner ? "loaded" : "ready";
        case sdk::AdState::Showing:
            return "showing, " + Seconds(network.ShowSecondsLeft()) + " left";
    }
    return "none";
}

// Built up in steps: a loaded but invisible banner at the top edge gives "loaded at the top,
// hidden". The edge is optional and left out when there is none; visibility is added for the Ready
// state alone.
std::string BannerText(const sdk::AdNetwork& network) {
    std::string text = StateText(network, sdk::AdKind::Banner);
    if (const auto edge = network.GetBannerEdge())
        text += std::string(" at the ") + (*edge == sdk::BannerEdge::Top ? "top" : "bottom");
    if (network.State(sdk::AdKind::Banner) == sdk::AdState::Ready)
        text += network.IsBannerVisible() ? ", shown" : ", hidden";
    return text;
}

void Status(Driver& driver, const sdk::AdNetwork& network) {
    const sdk::AdNetworkSettings& s = network.Settings();
    driver.Reply(std::string("ad network: ") + (network.IsStarted() ? "started" : "not started") +
                 (network.IsTrackingNetworkState() ? ", tracking the network state" : "") +
                 (network.IsPaused() ? ", paused" : ""));
    driver.Reply("ad banner: " + BannerText(network));
    driver.Reply("ad interstitial: " + StateText(network, sdk::AdKind::Interstitial));
    driver.Reply("ad rewarded: " + StateText(network, sdk::AdKind::RewardedVideo));
    driver.Reply(std::string("ad settings: fill interstitial ") + OnOff(s.fillInterstitial) +
                 ", fill rewarded " + OnOff(s.fillRewarded) + ", fill banner " + OnOff(s.fillBanner) +
                 ", load " + Seconds(s.loadSeconds) + ", watch " + Seconds(s.watchSeconds) +
                 ", show failures " + OnOff(s.showFailures) + ", watch to end " + OnOff(s.watchToEnd));
}

const char* KindName(sdk::AdKind kind) {
    switch (kind) {
        case sdk::AdKind::Banner:
            return "banner";
        case sdk::AdKind::Interstitial:
            return "interstitial";
        case sdk::AdKind::RewardedVideo:
            return "rewarded video";
    }
    return "advertisement";
}

}  // namespace

void AddAdCommands(Driver& driver) {
    // The driver stores this handler, so the captured reference to it holds whenever Execute calls
    // the handler.
    driver.AddCommand("ad", kUsage,
                      "steer the simulated ad network; close closes the showing ad, status shows the network",
                      [&driver](const Driver::Args& args) {
                          if (args.empty())
                              throw ArgumentError("expects what to do");
                          const std::string& what = args[0];
                          const Driver::Args rest(args.begin() + 1, args.end());
                          sdk::AdNetwork& network = sdk::AdNetwork::For(driver.GetRuntime());
                          sdk::AdNetworkSettings& settings = network.Settings();
                          // The word is parsed before the loop, so a bad one changes no switch.
                          // For "ad fill on", what is "fill" and rest holds "on": both fill flags
                          // become true and the reply is "ad fill on".
                          const auto setSwitch = [&](std::initializer_list<bool*> switches) {
                              Driver::ExpectArgs(rest, 1);
                              const bool on = ParseOnOff(rest[0]);
                              for (bool* s : switches)
                                  *s = on;
                              driver.Reply("ad " + what + " " + OnOff(on));
                          };
                          // ParseSeconds throws before the assignment, so a bad or too large
                          // number leaves the field alone; 0 is accepted.
                          const auto setSeconds = [&](double& field) {
                              Driver::ExpectArgs(rest, 1);
                              field = Driver::ParseSeconds(rest[0]);
                              driver.Reply("ad " + what + " " + Seconds(field));
                          };
                          if (what == "fill") {
                              setSwitch({&settings.fillInterstitial, &settings.fillRewarded});
                          } else if (what == "fill-interstitial") {
                              setSwitch({&settings.fillInterstitial});
                          } else if (what == "fill-rewarded") {
                              setSwitch({&settings.fillRewarded});
                          } else if (what == "show-fail") {
                              setSwitch({&settings.showFailures});
                          } else if (what == "watch-to-end") {
                              setSwitch({&settings.watchToEnd});
                          } else if (what == "load-seconds") {
                              setSeconds(settings.loadSeconds);
                          } else if (what == "watch-seconds") {
                              setSeconds(settings.watchSeconds);
                          } else if (what == "close") {
                              Driver::ExpectArgs(rest, 0);
                              // The kind is taken before Close, so the reply can still name what
                              // was showing. With nothing showing, || skips the Close call; a
                              // Close that returns false gives the same error.
                              const auto showing = network.Showing();
                              if (!showing || !network.Close())
                                  throw std::runtime_error("no advertisement is showing");
                              driver.Reply(std::string("ad close: the ") + KindName(*showing) +
                                           " closes (its events come with the next frame)");
                          } else if (what == "status") {
                              Driver::ExpectArgs(rest, 0);
                              Status(driver, network);
                          } else {
                              throw ArgumentError("'" + what + "' is not something the ad command does");
                          }
                      });
}

}  // namespace callsim
