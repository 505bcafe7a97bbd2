#pragma once
// Translates interface texts written in the editor as keys. The language comes from the device's system
// language (Language()); its file "language/<name>" is loaded on the first lookup and kept, with its
// key-to-text table, from then on: a later change of the device language reloads nothing. Anything it cannot
// translate comes back as the key itself. Every lookup writes the info line "_<key>".
// The loaded language lives with the running runtime, which for the app is the whole process; a fresh
// runtime (each test's) starts with nothing loaded. Main thread only. Usage:
//   label.text = VyrLocalizationSystem::GetText("Start");   // "Comenzar" on a Spanish device
// Language file: {"items": [{"key": "Start", "translated": "Comenzar"}, ...]}

#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldVisitor.h"

class VyrLocalizationSystem {
  public:
    // One translation pair.
    class VyrLanguageText {
      public:
        VyrLanguageText() = default;
        VyrLanguageText(std::string key_, std::string translated_)
            : key(std::move(key_)), translated(std::move(translated_)) {}

        std::string key;
        std::string translated;

        void Reflect(engine::FieldVisitor& v) {
            v.Field("key", key);
            v.Field("translated", translated);
        }
    };

    // The content of one language file, pairs in file order.
    class VyrLocalLanguage {
      public:
        std::vector<VyrLanguageText> items;

        void Reflect(engine::FieldVisitor& v) { v.Field("items", items); }
    };

    VyrLocalizationSystem() = default;

    // The language file's name for the device's system language, afresh on each call: "Japanese", "Korean",
    // "Chinese" (also for the simplified and traditional variants), "Spanish", "Portuguese", "Vietnam"
    // (for Vietnamese), else "English" (also when no runtime is running).
    static std::string Language();

    // The translation of `key`, or `key` itself. While nothing is loaded, each lookup tries to load the
    // file of the current language first. Failures of that load reach the caller: FormatError for text
    // the JSON reader rejects, and for a file larger than limits::kLanguageFileBytes (refused from its size,
    // unread); DuplicateKeyError for a key that occurs twice (the file counts as loaded,
    // with the pairs before the second occurrence). A file that gives no record (refused, unreadable, or
    // holding only JSON null) is not read again while it stays as it was (the same size, time of change
    // and identity on disk): until then lookups of that language return their key without an error, so a
    // broken file costs one read and one error, not one per label. A changed file, or another language,
    // is read on the next lookup; with no file there at all, every lookup looks again.
    static std::string GetText(const std::string& key);

  private:
    struct State;
    static State* CurrentState();
};
