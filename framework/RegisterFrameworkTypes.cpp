#include "framework/RegisterFrameworkTypes.h"

#include "framework/DemoView1.h"
#include "framework/DemoView2.h"
#include "framework/GalleryRowLayout.h"
#include "framework/VyrControlBinding.h"
#include "framework/VyrInitView.h"
#include "framework/VyrMono.h"
#include "framework/VyrPoolingGameItem.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrViewInfoSystem.h"
#include "framework/VyrWindow.h"

namespace framework {

// VyrView is abstract (each screen registers its own class) and VyrViewInfo is a record inside the registry
// asset, so neither is named by data on its own.
void RegisterFrameworkTypes(engine::TypeRegistry& types) {
    const engine::TypeRegistry::ModuleScope module(types, "framework");
    types.RegisterComponent<VyrMono>("VyrMono");
    types.RegisterComponent<VyrWindow>("VyrWindow");
    types.RegisterComponent<VyrInitView>("VyrInitView");
    types.RegisterComponent<VyrPoolingGameManager>("VyrPoolingGameManager");
    types.RegisterComponent<VyrPoolingGameItem>("VyrPoolingGameItem");
    types.RegisterData<VyrViewInfoSystem>("VyrViewInfoSystem");
    types.RegisterComponent<DemoView1>("DemoView1");
    types.RegisterComponent<DemoView2>("DemoView2");
    types.RegisterComponent<GalleryRowLayout>("GalleryRowLayout");
    // The sample screens' buttons are bound in their templates.
    VyrControlBinding::Add<DemoView1>(types, "Next", &DemoView1::Next);
    VyrControlBinding::Add<DemoView2>(types, "Next", &DemoView2::Next);
}

}  // namespace framework
