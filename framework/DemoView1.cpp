/*
 * Asks the entry object for an instance of the pop-up under this view's content, passes it to
 * ShowSubView, and then compares its registered type name with the expected one.
 */
#include "framework/DemoView1.h"

#include <string>

#include "engine/runtime/Runtime.h"
#include "framework/VyrInitView.h"

using engine::Ref;

void DemoView1::Next() {
    // Checked first, so nothing is loaded or pushed without an entry object.
    if (!VyrInitView::_instance) {
        throw engine::NullReferenceError("no entry object (VyrInitView) is there to load screens for '" +
                                         GetName() + "'");
    }
    const Ref<VyrView> view = ShowSubView(VyrInitView::_instance->Init(kPickerWheelPopUp, content.Get()));
    const std::string actual = engine::Runtime::Current().Types().NameOf(*view);
    if (actual != kPickerWheelPopUp) {
        throw engine::InvalidCastError("the screen '" + view->GetName() + "' is a " + actual + ", not a " +
                                       std::string(kPickerWheelPopUp));
    }
}
