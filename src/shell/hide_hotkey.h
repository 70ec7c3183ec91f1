#pragma once

#include <QKeyCombination>
#include <QString>

class QKeySequence;

// The hotkey that hides and shows the program: one key with its modifiers, kept in the settings file
// ("隐藏快捷键") as Qt's portable text, for example "Shift+Q" or "Ctrl+Alt+H".

// Shift+Q, the hotkey when none is stored.
QKeyCombination DefaultHideHotkey();

// Why `sequence` cannot be the hide hotkey, as the user is told; empty when it can: a single key
// that can be grabbed, held with Ctrl, Alt, Shift or Meta unless it is a function key (a letter alone
// would be taken from every program's typing).
QString HideHotkeyProblem(const QKeySequence& sequence);

// The hotkey `sequence` names (one that HideHotkeyProblem accepts): its first key, with only the
// modifiers a grab looks at (Shift, Ctrl, Alt, Meta).
QKeyCombination HotkeyOf(const QKeySequence& sequence);

// The stored hotkey; Shift+Q when none is stored or the stored text is no usable hotkey.
QKeyCombination ReadHideHotkey();
// False when the settings file could not be written.
bool WriteHideHotkey(QKeyCombination key);

// The key as menus show it ("Ctrl+Alt+H").
QString HideHotkeyText(QKeyCombination key);

// What "界面隐藏" says: its own words while the key is Shift+Q, the key in force otherwise.
QString HideHotkeyHint(QKeyCombination key);

// The status bar's word when the key could not be grabbed: by whom (`grabsPossible` false: the
// desktop allows no grab at all) and what to do instead.
QString HideHotkeyUnavailableNotice(QKeyCombination key, bool grabsPossible);
