/*
 * Translates between Qt's key codes and modifiers and the window's key names and modifier bits,
 * both ways. keyPressOf turns a Qt key event into a KeyPress. qtKeyText goes back from a name and
 * bits to Qt's native text for that key.
 */
#include "platform/qt/qt_keys.h"

#include <QKeySequence>

#include <cctype>
#include <string_view>
#include <utility>

namespace chaos {

namespace {

// The keys whose names are words; a key's first name here is the one it is
// written with (Backtab is Shift+Tab).
constexpr std::pair<int, std::string_view> kNamedKeys[] = {
    {Qt::Key_Left, "ArrowLeft"}, {Qt::Key_Right, "ArrowRight"}, {Qt::Key_Up, "ArrowUp"}, {Qt::Key_Down, "ArrowDown"},
    {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
    {Qt::Key_Insert, "Insert"}, {Qt::Key_Delete, "Delete"}, {Qt::Key_Backspace, "Backspace"},
    {Qt::Key_Space, " "}, {Qt::Key_Return, "Enter"}, {Qt::Key_Enter, "NumpadEnter"}, {Qt::Key_Menu, "ContextMenu"},
    {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Backtab, "Tab"},
};
// F1 to F35 are consecutive Qt codes, so this counts 35 and bounds the number after "F" in
// qtKeyOf.
constexpr int kFunctionKeys = Qt::Key_F35 - Qt::Key_F1 + 1;

// The window's modifier bits and Qt's.
constexpr std::pair<std::int16_t, Qt::KeyboardModifier> kModifiers[] = {
    {kShift, Qt::ShiftModifier}, {kCtrl, Qt::ControlModifier}, {kAlt, Qt::AltModifier}, {kMeta, Qt::MetaModifier}};

} // namespace

std::string keyNameOf(int qtKey) {
    // The first match wins, so Backtab is named "Tab", and "Tab" maps back only to Key_Tab.
    for (const auto& [qt, name] : kNamedKeys)
        if (qtKey == qt)
            return std::string(name);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return std::string(1, 'F').append(std::to_string(qtKey - Qt::Key_F1 + 1));
    // Space is excluded because the table already names it " ". Key_A arrives as 'A' and becomes
    // "a".
    if (qtKey > Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)  // a character: Qt's letters are capitals
        return std::string(1, static_cast<char>(std::tolower(qtKey)));
    // An empty name means a key the window has no name for.
    return "";
}

int qtKeyOf(const std::string& name) {
    for (const auto& [qt, named] : kNamedKeys)
        if (name == named)
            return qt;
    // Only "F" followed by digits counts: "F12" gives Key_F1 + 11, while "F0" or "F36" gives 0.
    if (name.size() > 1 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::stoi(name.substr(1));
        return n >= 1 && n <= kFunctionKeys ? Qt::Key_F1 + n - 1 : 0;
    }
    // The name "a" becomes 'A', which is Qt's code for the letter key.
    if (name.size() == 1 && name[0] > ' ' && name[0] <= '~')
        return std::toupper(static_cast<unsigned char>(name[0]));
    return 0;
}

std::int16_t shiftOf(Qt::KeyboardModifiers held) {
    std::int16_t shift = 0;
    for (const auto& [bit, qt] : kModifiers)
        if (held & qt)
            shift = static_cast<std::int16_t>(shift | bit);
    return shift;
}

KeyPress keyPressOf(const QKeyEvent& event) {
    return {keyNameOf(event.key()), shiftOf(event.modifiers()), event.isAutoRepeat()};
}

std::string qtKeyText(const std::string& name, std::int16_t shift) {
    const int qt = qtKeyOf(name);
    // Without a Qt key, the caller keeps the window's own name for it.
    if (qt == 0)
        return {};
    Qt::KeyboardModifiers held;
    for (const auto& [bit, modifier] : kModifiers)
        if (shift & bit)
            held |= modifier;
    return QKeySequence(QKeyCombination(held, static_cast<Qt::Key>(qt))).toString(QKeySequence::NativeText).toStdString();
}

} // namespace chaos
