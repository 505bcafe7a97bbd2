#include "util/VyrSoundManagement.h"

#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

engine::Ref<VyrSoundManagement> VyrSoundManagement::instance;

namespace {

engine::Runtime& RuntimeOf(const engine::Component& component) {
    auto* runtime = dynamic_cast<engine::Runtime*>(&component.GetHost());
    if (!runtime)
        throw engine::NullReferenceError("the sound table's host is not a runtime");
    return *runtime;
}

}  // namespace

void VyrSoundManagement::OnCreate() {
    if (instance) {
        // Deferred, like any removal during a creation step: the tree being built is still walked.
        GetHost().Destroy(GetSceneObject());
        return;
    }
    instance = this;
    inCharge_ = true;
    RuntimeOf(*this).KeepAcrossLoads(GetSceneObject());
    for (VyrSound& sound : sounds) {
        // Pitch and play-on-enable stay at the source's defaults; the clip is set after the source is
        // enabled, so nothing starts here.
        auto& source = GetSceneObject().AddComponent<engine::AudioSource>();
        sound.source = source;
        source.SetClip(sound.clip);
        source.SetVolume(sound.volume);
        source.SetLoop(sound.loop);
    }
}

void VyrSoundManagement::OnFirstFrame() {
    if (!inCharge_)
        return;
    for (VyrSound& sound : sounds) {
        if (sound.loop)
            sound.source->Play();
    }
}

void VyrSoundManagement::Play(const std::string& name) {
    for (VyrSound& sound : sounds) {
        if (sound.name == name) {
            sound.source->Play();
            return;
        }
    }
    RuntimeOf(*this).GetLog().Warning("Sound: " + name + " is not found");
}
