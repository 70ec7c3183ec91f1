/*
 * Checks, reads, stores and words the hide hotkey. HideHotkeyProblem is the one gate:
 * ReadHideHotkey falls back to Shift+Q for any stored text it refuses, and HotkeyOf is meant only
 * for sequences it accepts, which it trims to the modifiers in kHotkeyModifiers. Keys are kept in
 * the settings as portable text and shown to the user as native text.
 */
#include "shell/hide_hotkey.h"

#include "platform/key_symbols.h"
#include "settings/settings.h"

#include <QKeySequence>
#include <QCoreApplication>

namespace {

// The modifiers that count as holding a key; the keypad flag is not among them, so a keypad key
// alone counts as unmodified.
constexpr Qt::KeyboardModifiers kHotkeyModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool IsModifierKey(Qt::Key key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

QKeyCombination DefaultHideHotkey() { return QKeyCombination(Qt::ShiftModifier, Qt::Key_Q); }

QString HideHotkeyProblem(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return QCoreApplication::translate("Hotkey", "请先在输入框中按下新的快捷键。");
  if (sequence.count() > 1) return QCoreApplication::translate("Hotkey", "快捷键只能是一个组合键，例如 Ctrl+Alt+H。");
  const QKeyCombination combination = sequence[0];
  const Qt::Key key = combination.key();
  // A lone modifier, an unknown key or one that X11KeySymbol maps to 0 is refused before the
  // modifier test.
  if (key == Qt::Key_unknown || IsModifierKey(key) || X11KeySymbol(key) == 0)
    return QCoreApplication::translate("Hotkey", "这个键不能用作全局快捷键，请换一个。");
  const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
  // Examples: Q alone is refused, F5 alone passes, and Ctrl+Alt+H passes.
  if (!(combination.keyboardModifiers() & kHotkeyModifiers) && !functionKey)
    return QCoreApplication::translate("Hotkey",
                                       "快捷键要同时按住 Ctrl、Alt、Shift 或 Meta 键（F1 至 F35 可以单独使用），"
                                       "否则其他程序里就打不出这个字了。");
  return {};
}

QKeyCombination HotkeyOf(const QKeySequence& sequence) {
  // The keypad flag and other modifiers a grab does not look at are no part of the hotkey.
  const QKeyCombination key = sequence[0];
  return QKeyCombination(key.keyboardModifiers() & kHotkeyModifiers, key.key());
}

QKeyCombination ReadHideHotkey() {
  const QString stored = ReadSetting(settings::kHideHotkey).trimmed();
  const QKeySequence sequence = QKeySequence::fromString(stored, QKeySequence::PortableText);
  // An empty or refused text, say one naming two keys, gives Shift+Q rather than an error.
  if (stored.isEmpty() || !HideHotkeyProblem(sequence).isEmpty()) return DefaultHideHotkey();
  return HotkeyOf(sequence);
}

bool WriteHideHotkey(QKeyCombination key) {
  // Written as portable text, the form ReadHideHotkey parses back.
  return WriteSetting(settings::kHideHotkey, QKeySequence(key).toString(QKeySequence::PortableText));
}

QString HideHotkeyText(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

QString HideHotkeyHint(QKeyCombination key) {
  if (key == DefaultHideHotkey()) return QCoreApplication::translate("Hotkey", "请使用快捷键  Shfit + Q 查看效果");
  return QCoreApplication::translate("Hotkey", "请使用快捷键  %1 查看效果").arg(HideHotkeyText(key));
}

QString HideHotkeyUnavailableNotice(QKeyCombination key, bool grabsPossible) {
  if (!grabsPossible)
    return QCoreApplication::translate(
        "Hotkey", "此桌面不支持全局快捷键：请在桌面的键盘设置中绑定 kavelin --toggle 来隐藏和显示");
  return QCoreApplication::translate("Hotkey",
                                     "隐藏快捷键 %1 已被其他程序占用：可在“快捷键设置”中更换，或用 kavelin --toggle")
      .arg(HideHotkeyText(key));
}
