/*
 * Opens DemoView1 by type, so no screen name is spelled out here.
 */
#include "framework/DemoView2.h"

#include "framework/DemoView1.h"

void DemoView2::Next() {
    ShowSubView<DemoView1>();
}
