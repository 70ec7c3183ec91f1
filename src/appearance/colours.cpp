#include "appearance/colours.h"

#include "appearance/look_setting.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QAction>
#include <QColorDialog>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVariant>

namespace {

std::function<int(QWidget*)> testChooser;

// The colours and the border live in dynamic properties of the widget; its own style sheet is
// rebuilt from them after every change, so each command touches one thing and keeps the others.
const char* const kTextProperty = "kavelinTextColour";
const char* const kBackgroundProperty = "kavelinBackgroundColour";
const char* const kBorderProperty = "kavelinBorderStyle";

QString ColourDeclaration(const QWidget* widget, const char* property, const char* name) {
  QVariant value = widget->property(property);
  if (!value.isValid()) return {};
  QColor colour = ColourFromRef(value.toInt());
  if (!colour.isValid()) return {};
  return QStringLiteral("%1: %2; ").arg(QLatin1String(name), colour.name());
}

QString BorderDeclaration(int style) {
  switch (style) {
    case 1:
      return QStringLiteral("border: 2px inset #9a9a9a; ");  // sunken
    case 2:
      return QStringLiteral("border: 2px outset #9a9a9a; ");  // raised
    case 3:
      return QStringLiteral("border: 1px inset #9a9a9a; ");  // shallow sunken
    case 4:
      return QStringLiteral("border: 3px ridge #9a9a9a; ");  // frame
    case 5:
      return QStringLiteral("border: 1px solid #8a8a8a; ");  // single line
    default:
      return QStringLiteral("border: none; ");
  }
}

void RebuildStyleSheet(QWidget* widget, const char* type) {
  QString body = ColourDeclaration(widget, kTextProperty, "color") +
                 ColourDeclaration(widget, kBackgroundProperty, "background-color");
  QVariant border = widget->property(kBorderProperty);
  if (border.isValid()) body += BorderDeclaration(border.toInt());
  const QString sheet = body.isEmpty() ? QString() : QStringLiteral("%1 { %2}").arg(QLatin1String(type), body);
  // Setting a sheet re-polishes the widget and everything in it, even when nothing changed.
  if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

void Tick(QAction* item, bool ticked) {
  if (!item) return;
  item->setCheckable(true);
  item->setChecked(ticked);
}

void SetEditorProperty(QPlainTextEdit* editor, const char* property, int value) {
  if (!editor) return;
  editor->setProperty(property, value);
  RebuildStyleSheet(editor, "QPlainTextEdit");
}

void SetListProperty(QTreeWidget* list, const char* property, int value) {
  if (!list) return;
  list->setProperty(property, value);
  RebuildStyleSheet(list, "QTreeView");
}

}  // namespace

QColor ColourFromRef(int ref) {
  if (ref < 0) return {};
  return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

int ColourToRef(const QColor& colour) {
  if (!colour.isValid()) return kNoColour;
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

int ChooseColour(QWidget* owner) {
  if (testChooser) return testChooser(owner);
  // A fresh set of custom colours every time.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(0, 0, 0));
  QColorDialog dialog(owner);
  // Qt's own dialog, so that the skin dresses it like every other window of the program.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return kNoColour;
  return ColourToRef(dialog.selectedColor());
}

void SetColourChooserForTesting(std::function<int(QWidget*)> chooser) { testChooser = std::move(chooser); }

void SetEditorTextColour(QPlainTextEdit* editor, int ref) { SetEditorProperty(editor, kTextProperty, ref); }
void SetEditorBackground(QPlainTextEdit* editor, int ref) { SetEditorProperty(editor, kBackgroundProperty, ref); }
void SetListTextColour(QTreeWidget* list, int ref) { SetListProperty(list, kTextProperty, ref); }
void SetListBackground(QTreeWidget* list, int ref) { SetListProperty(list, kBackgroundProperty, ref); }
void SetListBorder(QTreeWidget* list, int style) { SetListProperty(list, kBorderProperty, style); }

// A colour the user never chose is left to the skin (the default skin's own content colours are
// the program's defaults: red 246, green 246, blue 248 behind black text). A stored colour is
// applied, -1 included.
static int StoredColour(const SettingEntry& entry) {
  const std::optional<QString> value = ReadStoredSetting(entry);
  return value ? SettingToInt(*value) : kNoColour;
}

void ApplyStoredColours(QPlainTextEdit* editor, QTreeWidget* list, QAction* headerHiddenItem,
                        QAction* borderHiddenItem) {
  // Each widget's sheet is rebuilt once, after all its stored values are in.
  if (editor) {
    editor->setProperty(kTextProperty, StoredColour(settings::kEditorTextColour));
    editor->setProperty(kBackgroundProperty, StoredColour(settings::kEditorBackground));
    RebuildStyleSheet(editor, "QPlainTextEdit");
  }
  if (list) {
    list->setProperty(kBackgroundProperty, StoredColour(settings::kListBackground));
    list->setProperty(kTextProperty, StoredColour(settings::kListTextColour));
  }

  if (ReadFlagSetting(settings::kHeaderHidden)) {
    Tick(headerHiddenItem, true);
    if (list) list->header()->hide();
  } else if (list) {
    list->header()->show();
  }

  int border = ReadNumberSetting(settings::kListBorder);
  Tick(borderHiddenItem, border == 0);
  SetListBorder(list, border);
}

void RunColourCommand(ColourCommand command, QWidget* owner, QPlainTextEdit* editor, QTreeWidget* list) {
  int ref = ChooseColour(owner);
  switch (command) {
    case ColourCommand::ListText:
      SetListTextColour(list, ref);
      StoreLookSetting(settings::kListTextColour, QString::number(ref), owner);
      break;
    case ColourCommand::ListBackground:
      SetListBackground(list, ref);
      StoreLookSetting(settings::kListBackground, QString::number(ref), owner);
      break;
    case ColourCommand::EditorBackground:
      SetEditorBackground(editor, ref);
      StoreLookSetting(settings::kEditorBackground, QString::number(ref), owner);
      break;
    case ColourCommand::EditorText:
      SetEditorTextColour(editor, ref);
      StoreLookSetting(settings::kEditorTextColour, QString::number(ref), owner);
      break;
  }
}

void SetHeaderHidden(QAction* item, QTreeWidget* list, bool hidden) {
  Tick(item, hidden);
  if (list) list->header()->setHidden(hidden);
  StoreLookSetting(settings::kHeaderHidden, BoolSetting(hidden), list ? list->window() : nullptr);
}

void SetBorderHidden(QAction* item, QTreeWidget* list, bool hidden) {
  Tick(item, hidden);
  int style = hidden ? 0 : 5;
  SetListBorder(list, style);
  StoreLookSetting(settings::kListBorder, QString::number(style), list ? list->window() : nullptr);
}

void ToggleHeaderHidden(QAction* item, QTreeWidget* list) { SetHeaderHidden(item, list, !(item && item->isChecked())); }

void ToggleBorderHidden(QAction* item, QTreeWidget* list) { SetBorderHidden(item, list, !(item && item->isChecked())); }
