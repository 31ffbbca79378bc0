// The command-update object: an update handler says through it whether a menu
// item is enabled and checked. The router sets `enabled` to true before the
// handler runs, since an item with a command handler is enabled unless its
// update handler says otherwise.
#pragma once

#include <cstdint>

class CCmdUI {
   public:
    explicit CCmdUI(std::int32_t id) : m_nID(id) {}

    void SetCheck(std::int32_t check) { m_check = check; }
    void Enable(bool enabled) { m_enabled = enabled; }

    std::int32_t m_nID;
    std::int32_t m_check = 0;
    bool m_enabled = true;
};
