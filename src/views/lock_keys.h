// The state of the Caps, Num and Scroll Lock keys, where the platform can
// tell: on X11 from the keyboard's XKB indicators. Offscreen, on Wayland, or
// for an indicator the keymap does not have, the answer is "unknown".
#pragma once

#include <optional>

struct LockKeyState {
    std::optional<bool> caps;
    std::optional<bool> num;
    std::optional<bool> scroll;
};

LockKeyState QueryLockKeys();
