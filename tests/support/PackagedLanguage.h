#pragma once
// The packaged language files of the source tree, read as the tests compare them: each item's key and its
// translated text, in file order.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

inline std::vector<std::pair<std::string, std::string>> PackagedPairs(const std::string& name) {
    std::ifstream in(TestWorld::SourceDir() / "Resources" / "language" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::pair<std::string, std::string>> pairs;
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    for (const auto& item : doc.at("items"))
        pairs.emplace_back(item.at("key").get<std::string>(), item.at("translated").get<std::string>());
    return pairs;
}
