#pragma once

#include <QColor>
#include <functional>

class QAction;
class QPlainTextEdit;
class QTreeWidget;
class QWidget;

// Colours are stored as decimal 0x00BBGGRR (red in the low byte). -1, what a cancelled colour dialog
// gives, means "no colour of its own": the widget shows the skin's colour.
inline constexpr int kNoColour = -1;

// 0x00BBGGRR <-> QColor. Any negative value gives an invalid QColor (no colour of its own).
QColor ColourFromRef(int ref);
int ColourToRef(const QColor& colour);

// Shows the colour dialog owned by `owner`, starting from its default colour with fresh custom
// colours; the chosen colour as 0x00BBGGRR, or -1 when cancelled.
int ChooseColour(QWidget* owner);
// Tests answer the colour dialog: the chooser replaces the dialog (pass {} to restore it).
void SetColourChooserForTesting(std::function<int(QWidget*)> chooser);

// Colours and frame of the editor and the note list. Each call changes one thing and keeps the rest;
// they live in the widget's own style sheet, so they win over the skin.
void SetEditorTextColour(QPlainTextEdit* editor, int ref);
void SetEditorBackground(QPlainTextEdit* editor, int ref);
void SetListTextColour(QTreeWidget* list, int ref);
void SetListBackground(QTreeWidget* list, int ref);
// Border styles: 0 none, 1 sunken, 2 raised, 3 shallow sunken, 4 frame, 5 single line; others: none.
void SetListBorder(QTreeWidget* list, int style);

// Start-up: editor and list colours from the colour file (a colour never chosen is the skin's),
// the list header ("表头" = "真" hides it
// and ticks `headerHiddenItem`; otherwise it is shown and the tick stays) and the border ("边框";
// `borderHiddenItem` ticked exactly when it is 0). Any pointer may be null.
void ApplyStoredColours(QPlainTextEdit* editor, QTreeWidget* list, QAction* headerHiddenItem,
                        QAction* borderHiddenItem);

// The four colour commands: choose a colour (owner `owner`), apply it at once, even -1, and store it.
enum class ColourCommand { ListText, ListBackground, EditorBackground, EditorText };
void RunColourCommand(ColourCommand command, QWidget* owner, QPlainTextEdit* editor, QTreeWidget* list);

// "表头隐藏" and "边框隐藏": set the tick, apply it to the list, store "表头" ("真"/"假") or
// "边框" ("0"/"5"). The Toggle forms flip the current tick (for an item that Qt has not already
// flipped itself; a checkable QAction's triggered(checked) goes to the Set forms).
void SetHeaderHidden(QAction* item, QTreeWidget* list, bool hidden);
void SetBorderHidden(QAction* item, QTreeWidget* list, bool hidden);
void ToggleHeaderHidden(QAction* item, QTreeWidget* list);
void ToggleBorderHidden(QAction* item, QTreeWidget* list);
