#include "framework/RegisterFrameworkTypes.h"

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
    types.RegisterComponent<VyrMono>("VyrMono");
    types.RegisterComponent<VyrWindow>("VyrWindow");
    types.RegisterComponent<VyrInitView>("VyrInitView");
    types.RegisterComponent<VyrPoolingGameManager>("VyrPoolingGameManager");
    types.RegisterComponent<VyrPoolingGameItem>("VyrPoolingGameItem");
    types.RegisterData<VyrViewInfoSystem>("VyrViewInfoSystem");
}

}  // namespace framework
