#pragma once
// A sample screen that opens DemoView1 as its own sub-view, under its content, and stays shown behind it.
// Nothing in the app shows it: editor data does, and binds a button to Next ("DemoView2.Next").

#include "framework/VyrView.h"

class DemoView2 : public VyrView {
  public:
    void Init() override {}
    void Next();
};
