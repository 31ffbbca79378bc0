// Fills the frame's menu bar from the menu table and gives the frame the
// keys of the accelerator table. Each item carries its command in data() and
// its status-bar prompt in statusTip(); the shortcut shown after its tab is
// display only, since the keys work through the accelerator table, which
// asks the item's update handler before running its command.
#pragma once

#include <span>

#include "app/resource_tables.h"

class CMainFrame;

void BuildMenuBar(CMainFrame& frame, std::span<const MenuItem> menu);
void InstallAccelerators(CMainFrame& frame, std::span<const Accelerator> accelerators);
