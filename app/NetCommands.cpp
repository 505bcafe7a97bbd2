/*
 * Starts text downloads through the running app's network component and keeps a short list of
 * their outcomes for a later status call. The list is shared by the registered command, which owns
 * it, and by the download callbacks, which hold it weakly and fill in their entry by number. Start
 * returns at once, so an outcome shows up only in a status asked for after the callback has run.
 */
#include "app/NetCommands.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Driver.h"
#include "engine/core/Error.h"
#include "util/VyrLoadNetwork.h"

namespace callsim {

namespace {

using engine::ArgumentError;

struct Download {
    int number = 0;
    bool done = false;
    bool failed = false;
    std::string body;
    std::string error;
};

// New entries go in at the back and old ones leave from the front, which keeps the list oldest
// first. The counter never goes down, so a number isn't reused after its entry is dropped.
struct Downloads {
    std::deque<Download> kept;
    int started = 0;

    Download* Find(int number) {
        for (Download& d : kept)
            if (d.number == number)
                return &d;
        return nullptr;
    }
};

// The body's first bytes on one line: control bytes and quotes become '?', so a reply stays one line.
std::string Excerpt(const std::string& body) {
    std::string out = body.substr(0, NetCommands::kExcerptBytes);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass for
    // control bytes and turn non-ASCII text into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7f)
            c = '?';
    // A body of 60 bytes is shown whole; one of 61 shows its first 60 and then the dots.
    return body.size() > NetCommands::kExcerptBytes ? out + "..." : out;
}

std::string Describe(const Download& d) {
    const std::string head = std::to_string(d.number) + ": ";
    if (!d.done)
        return head + "running";
    if (d.failed)
        return head + "failed: " + d.error;
    return head + "done, " + std::to_string(d.body.size()) + " bytes: \"" + Excerpt(d.body) + "\"";
}

void Start(Driver& driver, const std::shared_ptr<Downloads>& downloads, const std::string& url) {
    VyrLoadNetwork* network = VyrLoadNetwork::Instance();
    if (!network)
        throw engine::IoError("downloads need a running app");
    const int number = ++downloads->started;
    // Kept before it starts: a download that cannot start calls back at once.
    downloads->kept.push_back(Download{number, false, false, {}, {}});
    // With a limit of 8, the ninth start drops number 1 even if it is still running; its callback
    // then finds no entry and does nothing.
    while (downloads->kept.size() > NetCommands::kMaxKept)
        downloads->kept.pop_front();
    std::weak_ptr<Downloads> weak = downloads;
    network->StartDownloadText(
        url, [weak, number](std::optional<std::string> content, std::optional<std::string> error) {
            // Looked up by number on each call, since a pointer taken at the start would dangle
            // once the entry is dropped.
            const auto all = weak.lock();
            Download* d = all ? all->Find(number) : nullptr;
            if (!d)
                return;
            d->done = true;
            // A second call after the content (the app's handling of it threw) is a failure, and is kept.
            d->failed = error.has_value();
            d->error = error.value_or("");
            d->body = content.value_or("");
        });
    driver.Reply("download " + std::to_string(number) + " started");
}

void Command(Driver& driver, const std::shared_ptr<Downloads>& downloads, const Driver::Args& args) {
    if (args.empty())
        throw ArgumentError("expects get URL or status");
    if (args[0] == "get") {
        // The count includes the word "get" itself.
        Driver::ExpectArgs(args, 2);
        Start(driver, downloads, args[1]);
    } else if (args[0] == "status") {
        Driver::ExpectArgs(args, 1);
        if (downloads->kept.empty())
            driver.Reply("no downloads");
        for (const Download& d : downloads->kept)
            driver.Reply(Describe(d));
    } else {
        throw ArgumentError("'" + args[0] + "' is neither get nor status");
    }
}

}  // namespace

void NetCommands::Register(Driver& driver) {
    auto downloads = std::make_shared<Downloads>();
    driver.AddCommand("download", "download get URL | status",
                      "fetch URL as the app's downloads do, then tell how each ended",
                      [&driver, downloads](const Driver::Args& args) { Command(driver, downloads, args); });
}

}  // namespace callsim
