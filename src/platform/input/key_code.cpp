/*
 * Translates between key codes and names in both directions. Letters and digits are named by their
 * own character and skip the table; the other keys are found by a linear scan of kNamedKeys. A key
 * added to the enum needs a table entry, or KeyName gives an empty view and KeyFromName does not
 * find it.
 */
#include "platform/input/key_code.h"

#include <array>

namespace platform {
namespace {

struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// Every key that is not a single letter or digit (those are named by their own character).
constexpr std::array<NamedKey, 28> kNamedKeys{{
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Delete, "delete"},
    {KeyCode::Back, "back"},
    {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},
    {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::PageUp, "page up"},
    {KeyCode::PageDown, "page down"},
    {KeyCode::Shift, "shift"},
    {KeyCode::F1, "f1"},
    {KeyCode::F2, "f2"},
    {KeyCode::F3, "f3"},
    {KeyCode::F4, "f4"},
    {KeyCode::F5, "f5"},
    {KeyCode::F6, "f6"},
    {KeyCode::F7, "f7"},
    {KeyCode::F8, "f8"},
    {KeyCode::F9, "f9"},
    {KeyCode::F10, "f10"},
    {KeyCode::F11, "f11"},
    {KeyCode::F12, "f12"},
}};

// "0".."9" and "a".."z": the character itself.
constexpr std::string_view kCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";

// Lower case only, so "A" names no key.
bool IsCharacterKey(int32_t code) { return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z'); }

}  // namespace

std::string_view KeyName(KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    if (IsCharacterKey(code)) {
        // Digits fill indices 0 to 9 and letters follow: '7' gives 7, 'c' gives 10 + 2 = 12.
        const size_t index =
            code <= '9' ? static_cast<size_t>(code - '0') : static_cast<size_t>(10 + code - 'a');
        // A view into static storage, so callers may keep it.
        return kCharacters.substr(index, 1);
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }
    return {};
}

KeyCode KeyFromName(std::string_view name) {
    // Other single characters fall through to the table: " " gives None, because that key is
    // called "space".
    if (name.size() == 1 && IsCharacterKey(name[0])) return static_cast<KeyCode>(name[0]);
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) return named.key;
    }
    return KeyCode::None;
}

}  // namespace platform
