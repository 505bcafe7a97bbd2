/*
 * Fills the registry in two halves: types go in first, each under a text name, then handler names
 * are tied to member functions of those types. A binding picks its type by C++ class, so a new
 * control handler needs its own line in the second half besides its type's registration in the
 * first.
 */
#include "playerdata/RegisterPlayerDataTypes.h"

#include "framework/VyrControlBinding.h"
#include "playerdata/GalleryDiamondLabel.h"
#include "playerdata/GalleryInitView.h"
#include "playerdata/VyrDailyItem.h"
#include "playerdata/VyrDailyRewardDataSystem.h"
#include "playerdata/VyrDailyRewardManager.h"
#include "playerdata/VyrDailyRewardPopUp.h"
#include "playerdata/VyrDefaultDailyItem.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "playerdata/VyrPickerWheelItem.h"
#include "playerdata/VyrPickerWheelPopUp.h"
#include "playerdata/WheelSpinGate.h"

void RegisterPlayerDataTypes(engine::TypeRegistry& types) {
    // Has to be a named local: it lives until the function returns and so spans every registration
    // below, while an unnamed temporary would be destroyed at the end of this line.
    const engine::TypeRegistry::ModuleScope module(types, "playerdata");
    using VyrUIManagerV2::VyrDailyRewardPopUp;
    using VyrUIManagerV2::VyrPickerWheelPopUp;

    types.RegisterComponent<VyrGameDataManager>("VyrGameDataManager");
    types.RegisterComponent<VyrLuckyWheelManager>("VyrLuckyWheelManager");
    types.RegisterComponent<VyrDailyRewardManager>("VyrDailyRewardManager");
    // Registered as data, not as a component: it is loaded as an asset of rows and sits on no
    // scene object.
    types.RegisterData<VyrDailyRewardDataSystem>("VyrDailyRewardDataSystem");
    types.RegisterComponent<VyrDailyItem>("VyrDailyItem");
    types.RegisterComponent<VyrDefaultDailyItem>("VyrDefaultDailyItem");
    // The registered name spells the namespace with a dot, although the using declaration above
    // lets the C++ side drop it.
    types.RegisterComponent<VyrDailyRewardPopUp>("VyrUIManagerV2.VyrDailyRewardPopUp");
    types.RegisterComponent<VyrPickerWheelItem>("VyrPickerWheelItem");
    types.RegisterComponent<VyrPickerWheelPopUp>("VyrUIManagerV2.VyrPickerWheelPopUp");
    types.RegisterComponent<GalleryInitView>("GalleryInitView");
    types.RegisterComponent<GalleryDiamondLabel>("GalleryDiamondLabel");
    types.RegisterComponent<WheelSpinGate>("WheelSpinGate");

    // Handlers that templates bind controls to. Back closes a pop-up through its parent's history.
    using Close = void (VyrView::*)();
    VyrControlBinding::Add<VyrDefaultDailyItem>(types, "ClaimedButtonClick",
                                                &VyrDefaultDailyItem::ClaimedButtonClick);
    // The cast fixes the signature, taking the Back that has no arguments; the function belongs to
    // VyrView, but the binding is made for this pop-up type, so the other pop-up repeats it below.
    VyrControlBinding::Add<VyrDailyRewardPopUp>(types, "Back", static_cast<Close>(&VyrView::Back));
    VyrControlBinding::Add<VyrPickerWheelPopUp>(types, "GenerateWheel", &VyrPickerWheelPopUp::GenerateWheel);
    VyrControlBinding::Add<VyrPickerWheelPopUp>(types, "GenerateWheel2",
                                                &VyrPickerWheelPopUp::GenerateWheel2);
    VyrControlBinding::Add<VyrPickerWheelPopUp>(types, "Spin", &VyrPickerWheelPopUp::Spin);
    VyrControlBinding::Add<VyrPickerWheelPopUp>(types, "Back", static_cast<Close>(&VyrView::Back));
    // Type name and handler name together give the "GalleryInitView.DailyReward" that the scene's
    // button uses.
    VyrControlBinding::Add<GalleryInitView>(types, "DailyReward", &GalleryInitView::DailyReward);
    VyrControlBinding::Add<WheelSpinGate>(types, "FreeSpin", &WheelSpinGate::FreeSpin);
    VyrControlBinding::Add<WheelSpinGate>(types, "AdSpin", &WheelSpinGate::AdSpin);
}
