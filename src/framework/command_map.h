// A command map: one table from command number to handler and, where the
// command has one, update handler. The window routes each menu command and
// each popup's update through the maps of its targets in turn.
#pragma once

#include <cstdint>
#include <span>

#include "framework/cmd_ui.h"

template <class Target>
struct CCommandEntry {
    std::int32_t id;
    void (Target::*onCommand)();
    void (Target::*onUpdate)(CCmdUI&);  // null: the item stays enabled, unchecked
};

// Runs the handler of `id`; false when the map has no entry for it.
template <class Target>
bool RouteCommand(Target& target, std::span<const CCommandEntry<Target>> map, std::int32_t id) {
    for (const auto& entry : map) {
        if (entry.id == id) {
            (target.*entry.onCommand)();
            return true;
        }
    }
    return false;
}

// Fills `ui` for its command; false when the map has no entry for it.
template <class Target>
bool RouteUpdate(Target& target, std::span<const CCommandEntry<Target>> map, CCmdUI& ui) {
    for (const auto& entry : map) {
        if (entry.id == ui.m_nID) {
            ui.Enable(true);
            if (entry.onUpdate != nullptr) (target.*entry.onUpdate)(ui);
            return true;
        }
    }
    return false;
}
