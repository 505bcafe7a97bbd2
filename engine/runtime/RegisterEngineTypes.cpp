#include "engine/runtime/RegisterEngineTypes.h"

#include "engine/runtime/Runtime.h"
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
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& types) {
    types.RegisterComponent<RectLayout>("engine.RectLayout");
    types.RegisterComponent<Canvas>("engine.Canvas");
    types.RegisterComponent<Image>("engine.Image");
    types.RegisterComponent<TextLabel>("engine.TextLabel");
    types.RegisterComponent<ContentSizeFitter>("engine.ContentSizeFitter");
    types.RegisterComponent<Button>("engine.Button");
    types.RegisterComponent<EventSystem>("engine.EventSystem");
    types.RegisterComponent<RectMask>("engine.RectMask");
    types.RegisterComponent<ScrollView>("engine.ScrollView");
    types.RegisterComponent<ListItem>("engine.ListItem");
    types.RegisterComponent<ListView>("engine.ListView");

    // The picture and font kinds belong with the widgets that use them; they go on the runtime whose
    // registry this is (the player and the test fixture register types on the current runtime).
    if (Runtime::HasCurrent() && &Runtime::Current().Types() == &types) {
        UiLoaders::Register(Runtime::Current().GetResources());
    }
}

}  // namespace engine
