/*
 * Collects the fields that a record reports to the visitor into one JSON tree. Write runs the
 * whole cycle: it makes a writer, lets the record report to it and returns a copy of the tree.
 * Values and references go through Put into the container on top of the stack, and nested records
 * and lists open and close containers around their own fields.
 */
#pragma once
// Writes a record's Reflect list as a JSON object (the inverse of JsonRecordReader).

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

class JsonRecordWriter : public FieldVisitor {
  public:
    // Turns a reference into its JSON value; without one, references are written as null.
    using RefWriter = std::function<nlohmann::json(RefSlot& slot)>;

    explicit JsonRecordWriter(RefWriter refWriter = nullptr);

    template <Reflectable T>
    static nlohmann::json Write(T& record, RefWriter refWriter = nullptr) {
        JsonRecordWriter writer(std::move(refWriter));
        record.Reflect(writer);
        return writer.Result();
    }
    const nlohmann::json& Result() const { return root_; }

    void Value(std::string_view name, bool& value) override { Put(name, value); }
    void Value(std::string_view name, int& value) override { Put(name, value); }
    void Value(std::string_view name, std::int64_t& value) override { Put(name, value); }
    void Value(std::string_view name, float& value) override { Put(name, value); }
    void Value(std::string_view name, double& value) override { Put(name, value); }
    void Value(std::string_view name, std::string& value) override { Put(name, value); }
    void Value(std::string_view name, Vec2& value) override {
        Put(name, nlohmann::json::array({value.x, value.y}));
    }
    void Value(std::string_view name, Vec3& value) override {
        Put(name, nlohmann::json::array({value.x, value.y, value.z}));
    }
    // Alpha is written even when it is 255; the reader takes four integers as well as three.
    void Value(std::string_view name, Color32& value) override {
        Put(name, nlohmann::json::array({value.r, value.g, value.b, value.a}));
    }
    void Reference(std::string_view name, RefSlot& slot) override {
        Put(name, refWriter_ ? refWriter_(slot) : nlohmann::json());
    }
    bool BeginRecord(std::string_view name) override;
    // Pops the container that BeginRecord pushed. The calls have to balance, since root_ must stay
    // at the bottom.
    void EndRecord() override { stack_.pop_back(); }
    std::optional<std::size_t> BeginArray(std::string_view name, std::size_t currentSize) override;
    void EndArray() override { stack_.pop_back(); }

  private:
    nlohmann::json& Put(std::string_view name, nlohmann::json value);

    nlohmann::json root_ = nlohmann::json::object();
    // Addresses inside root_, innermost container last. While a nested one is open its parent gets
    // no writes, so an array that holds it cannot grow and move it.
    std::vector<nlohmann::json*> stack_;
    RefWriter refWriter_;
};

}  // namespace engine
