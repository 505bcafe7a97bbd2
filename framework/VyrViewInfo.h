#pragma once
// One row of the screen registry: a screen's full type name and the resource path of its template.

#include <string>

#include "engine/core/FieldVisitor.h"

class VyrViewInfo {
  public:
    // Namespace, a dot, class name; the class name alone for a class without namespace.
    std::string ViewName;
    std::string Address = "Views/";

    void Reflect(engine::FieldVisitor& v) {
        v.Field("ViewName", ViewName);
        v.Field("Address", Address);
    }
};
