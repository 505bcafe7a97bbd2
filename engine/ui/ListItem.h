#pragma once
// The list view's part of a row: which template it was made from (rows are recycled per template), the item
// position it shows, and whether the app's one-time set-up of the row was done (the list view never sets it).

#include <string>

#include "engine/core/Component.h"

namespace engine {

class ListItem : public Component {
  public:
    std::string templateName;
    int itemIndex = -1;
    bool setupDone = false;

    void Reflect(FieldVisitor& v) override {
        v.Field("templateName", templateName);
        v.Field("setupDone", setupDone);
    }
};

}  // namespace engine
