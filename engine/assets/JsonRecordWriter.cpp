/*
 * Builds the JSON tree by putting each value into the innermost open container, which the Begin
 * calls push onto the stack.
 */
#include "engine/assets/JsonRecordWriter.h"

namespace engine {

JsonRecordWriter::JsonRecordWriter(RefWriter refWriter) : refWriter_(std::move(refWriter)) {
    stack_.push_back(&root_);
}

// Returns the stored value, not the argument, so that the Begin calls can push its address. Arrays
// append and ignore the name.
nlohmann::json& JsonRecordWriter::Put(std::string_view name, nlohmann::json value) {
    nlohmann::json& top = *stack_.back();
    if (top.is_array()) {
        top.push_back(std::move(value));
        return top.back();
    }
    return top[std::string(name)] = std::move(value);
}

bool JsonRecordWriter::BeginRecord(std::string_view name) {
    stack_.push_back(&Put(name, nlohmann::json::object()));
    return true;
}

std::optional<std::size_t> JsonRecordWriter::BeginArray(std::string_view name, std::size_t currentSize) {
    stack_.push_back(&Put(name, nlohmann::json::array()));
    return currentSize;
}

}  // namespace engine
