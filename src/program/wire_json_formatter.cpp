#include "program/feature_wiring.h"

#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"
#include "objects/json_formatter.h"

#include <QAction>

// "json解析": the editor's whole text formatted with four blanks per level into the translation
// window; a text that is not a valid expression leaves that window's text as it was.
void WireJsonFormatter(MainWindow& window) {
  QAction* item = window.Item(items::kFormatJson);
  if (!item) return;
  QObject::connect(item, &QAction::triggered, &window, [&window] {
    TranslationWindow* output = window.OpenTranslationWindow();
    std::optional<QString> formatted = FormatEditorTextAsJson(window.EditorText());
    if (formatted && output) output->SetText(*formatted);
  });
}
