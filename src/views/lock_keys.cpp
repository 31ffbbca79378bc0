#include "views/lock_keys.h"

#ifdef TESSILO_HAVE_XKB
// Qt's headers first: X11's define names such as Bool and Status that Qt's
// own headers use.
// clang-format off
#include <QGuiApplication>

#include <X11/XKBlib.h>
// clang-format on
#endif

#ifdef TESSILO_HAVE_XKB
namespace {

std::optional<bool> NamedIndicator(Display* display, const char* name) {
    // Only an indicator the keymap already has: never create the atom.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return std::nullopt;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
    return on == True;
}

}  // namespace

LockKeyState QueryLockKeys() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) return {};
    return {NamedIndicator(display, "Caps Lock"), NamedIndicator(display, "Num Lock"),
            NamedIndicator(display, "Scroll Lock")};
}
#else
LockKeyState QueryLockKeys() { return {}; }
#endif
