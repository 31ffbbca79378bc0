// The program's resources as data: the menu bar (texts, command numbers,
// popups that start grayed), the accelerator table and the string table.
// Texts are UTF-8 and exact: a menu text keeps its mnemonic ("(&O)") and the
// shortcut it shows after a tab ("開く...\tCtrl+O(&O)").
#pragma once

#include <QKeyCombination>
#include <QString>
#include <cstdint>
#include <span>

struct MenuItem {
    const char* text = nullptr;         // null: a separator
    std::int32_t id = 0;                // the command of an item; 0 for a popup
    bool grayed = false;                // a popup that starts disabled
    std::span<const MenuItem> items{};  // a popup's entries; empty for an item
};

// The six popups of the menu bar, by position: 0 "ファイル(&F)" .. 5 "Reserve".
std::span<const MenuItem> MainMenu();

struct Accelerator {
    QKeyCombination keys;
    std::int32_t id;
};

std::span<const Accelerator> Accelerators();

// The string-table text of `id`; null when the table has none.
const char* LoadString(std::int32_t id);

// What the message pane shows while an item is highlighted: the text before
// the first "\n"; empty when the command has no string.
QString StatusPrompt(std::int32_t id);
