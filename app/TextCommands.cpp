/*
 * Adds two driver commands that send text and editing keys to whichever text field holds the
 * focus. Each handler checks its arguments first and then looks up the field, and both checks
 * throw, so a bad command fails before any input is sent. The input itself goes through the router
 * rather than straight to the field. The reply then reads the text back from the field found
 * beforehand.
 */
#include "app/TextCommands.h"

#include <string>

#include "app/Driver.h"
#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextField.h"
#include "sdk/AdPointerRouter.h"

namespace callsim {

namespace {

// The text field typing would reach now; a clear error when there is none.
engine::TextField& FocusedField(engine::Runtime& runtime) {
    engine::EventSystem* events = runtime.FindFirst<engine::EventSystem>();
    if (!events)
        throw engine::NullReferenceError("the scene has no engine.EventSystem to carry typing to a field");
    // The cast of a null pointer is null too, so having nothing focused and having some other kind
    // of object focused end in the same error.
    auto* field = dynamic_cast<engine::TextField*>(events->Focused());
    if (!field)
        throw std::runtime_error("no text field has the focus (tap one first)");
    return *field;
}

std::string Shown(const engine::TextField& field) {
    return field.GetSceneObject().GetPath() + ": \"" + engine::Excerpt(field.Text()) + "\"";
}

// The match is exact and case-sensitive: "Enter" throws.
engine::EditKey ParseKey(const std::string& name) {
    if (name == "backspace")
        return engine::EditKey::Backspace;
    if (name == "enter")
        return engine::EditKey::Enter;
    throw engine::ArgumentError("'" + engine::Excerpt(name) + "' is neither backspace nor enter");
}

}  // namespace

void TextCommands::Register(Driver& driver) {
    driver.AddCommand("type", "type TEXT", "type UTF-8 text into the focused text field",
                      [&driver](const Driver::Args& args) {
                          Driver::ExpectArgs(args, 1);
                          const std::string& text = args[0];
                          // The limit counts bytes, not characters, so a two-byte UTF-8 letter
                          // uses two of them. A text of exactly the limit passes.
                          if (text.size() > engine::limits::kDriverTypeBytes)
                              throw engine::ArgumentError(
                                  "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                                  std::to_string(engine::limits::kDriverTypeBytes) + " one command types");
                          engine::Runtime& runtime = driver.GetRuntime();
                          engine::TextField& field = FocusedField(runtime);
                          sdk::AdPointerRouter::For(runtime).TextInput(text);
                          driver.Reply("typed into " + Shown(field));
                      });
    driver.AddCommand(
        "key", "key backspace|enter [N]", "press an editing key in the focused text field, N times",
        [&driver](const Driver::Args& args) {
            if (args.size() != 1)
                Driver::ExpectArgs(args, 2);
            const engine::EditKey key = ParseKey(args[0]);
            // Without a count the key is pressed once.
            const std::int64_t times =
                args.size() == 2 ? Driver::ParseCount(args[1], engine::limits::kTextFieldChars) : 1;
            engine::Runtime& runtime = driver.GetRuntime();
            engine::TextField& field = FocusedField(runtime);
            // A key press can run handlers that destroy the field, so the reply tests this
            // reference before reading the text.
            const engine::Ref<engine::TextField> kept(&field);
            // The focus was checked once, before the loop, and is not checked again between
            // presses.
            for (std::int64_t i = 0; i < times; ++i)
                sdk::AdPointerRouter::For(runtime).KeyPress(key);
            driver.Reply("pressed " + args[0] + (times == 1 ? "" : " x" + std::to_string(times)) + " in " +
                         (kept ? Shown(*kept) : std::string("a field now gone")));
        });
}

}  // namespace callsim
