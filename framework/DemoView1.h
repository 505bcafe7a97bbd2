#pragma once
// A sample screen that opens the picker wheel pop-up as its own sub-view, under its content, and stays shown
// behind it. Nothing in the app shows it: editor data does, and binds a button to Next ("DemoView1.Next").
// The pop-up belongs to the player-data layer above this one, so it is reached through the screen registry
// by its full name rather than by type; like ShowSubView<T>, Next pushes and shows the loaded screen, then
// fails with InvalidCastError when it is not that pop-up.

#include <string_view>

#include "framework/VyrView.h"

class DemoView1 : public VyrView {
  public:
    static constexpr std::string_view kPickerWheelPopUp = "VyrUIManagerV2.VyrPickerWheelPopUp";

    void Init() override {}
    void Next();
};
