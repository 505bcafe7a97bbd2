#pragma once
// Translates the text label on its own scene object once, in its creation step: the label's text is taken as
// a key for VyrLocalizationSystem::GetText. Later changes of the label's text are left as they are; without
// a label it does nothing. Added in code, it goes after the label; in a template the order does not matter,
// since every component of a tree exists before the first creation step runs.

#include "engine/core/Component.h"

class VyrTextLocalization : public engine::Component {
  protected:
    void OnCreate() override;
};
