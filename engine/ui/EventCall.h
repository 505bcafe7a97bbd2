#pragma once
// One listener of an EventList written as data: an operation from EventList's registry applied to a target
// scene object (a path in template data), with an optional text argument.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct EventCall {
    Ref<SceneObject> target;
    std::string operation;
    std::string argument;

    void Reflect(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("operation", operation);
        v.Field("argument", argument);
    }
};

}  // namespace engine
