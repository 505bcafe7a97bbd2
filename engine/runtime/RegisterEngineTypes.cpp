/*
 * Enters the engine's widget components, and then the media types, into the type registry it is
 * given.
 */
#include "engine/runtime/RegisterEngineTypes.h"

#include "engine/media/RegisterMediaTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListItem.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& types) {
    // The scope object lives until the function returns, so the media registration at the end runs
    // inside it too.
    const TypeRegistry::ModuleScope module(types, "engine");
    // The name is spelled out by hand and not derived from the class, so renaming a C++ class
    // leaves its registered name unchanged, and code that looks types up by name must use the
    // string given here.
    types.RegisterComponent<RectLayout>("engine.RectLayout");
    types.RegisterComponent<Canvas>("engine.Canvas");
    types.RegisterComponent<Image>("engine.Image");
    types.RegisterComponent<TextLabel>("engine.TextLabel");
    types.RegisterComponent<ContentSizeFitter>("engine.ContentSizeFitter");
    types.RegisterComponent<Button>("engine.Button");
    types.RegisterComponent<TextField>("engine.TextField");
    types.RegisterComponent<EventSystem>("engine.EventSystem");
    types.RegisterComponent<RectMask>("engine.RectMask");
    types.RegisterComponent<ScrollView>("engine.ScrollView");
    types.RegisterComponent<ListItem>("engine.ListItem");
    types.RegisterComponent<ListView>("engine.ListView");

    // Media components.
    RegisterMediaTypes(types);
}

}  // namespace engine
