#pragma once
// The process-wide sound table. The first manager to be created becomes `instance`, is kept across scene
// loads and gives every entry of `sounds` an audio source of its own on its scene object; a later manager
// (one that another scene brings along) removes its whole scene object when it is created. On the first
// frame the looping entries start; any entry plays by name afterwards. Main thread only. Usage:
//   if (VyrSoundManagement::instance) VyrSoundManagement::instance->Play("click");

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "util/VyrSound.h"

class VyrSoundManagement : public engine::Component {
  public:
    // The manager in charge, or absent (once destroyed it tests absent, and the next manager takes over).
    static engine::Ref<VyrSoundManagement> instance;

    // The table, searched in order.
    std::vector<VyrSound> sounds;

    // Plays the first entry called `name` from its beginning (a playing one restarts); when there is none,
    // logs the warning "Sound: <name> is not found".
    void Play(const std::string& name);

    void Reflect(engine::FieldVisitor& v) override { v.Field("sounds", sounds); }

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    // Only the manager that made the sources starts them; a copy that is on its way out has none.
    bool inCharge_ = false;
};
