#pragma once
// Keyboard keys by code and by name. Printable keys and the control keys of ASCII use their ASCII
// value (letters lower case, the escape key is 27); keys without one are numbered from 300 up.
// Names are lower case: "escape", "back", "return", "space", "a", "7", "up", "f1", ...

#include <cstdint>
#include <string_view>

namespace platform {

enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Digit0 = '0',
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Back = 300,  // the device's back key (phones); counts as "Cancel" like the escape key
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,  // either shift key
    F1 = 320,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// One past the largest code; state tables are this big.
inline constexpr int32_t kKeyCodeLimit = 332;

// The key's name, or an empty view for None and codes that name no key.
std::string_view KeyName(KeyCode key);
// The key of a name (exact, lower case), or None.
KeyCode KeyFromName(std::string_view name);

}  // namespace platform
