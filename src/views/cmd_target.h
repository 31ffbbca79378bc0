// One stop on the route a menu command or a popup's update takes: the active
// view, the document, the frame, then the application. OnCmdMsg either runs
// the command `id` (update is null) or fills `update` for it, and answers
// false when this target has no handler for `id`, so the route goes on.
#pragma once

#include <cstdint>
#include <span>

#include "framework/cmd_ui.h"
#include "framework/command_map.h"

class CCmdTarget {
   public:
    virtual bool OnCmdMsg(std::int32_t id, CCmdUI* update) = 0;

   protected:
    ~CCmdTarget() = default;
};

// OnCmdMsg over a command map.
template <class Target>
bool DispatchCmdMsg(Target& target, std::span<const CCommandEntry<Target>> map, std::int32_t id,
                    CCmdUI* update) {
    if (update != nullptr) return RouteUpdate(target, map, *update);
    return RouteCommand(target, map, id);
}
