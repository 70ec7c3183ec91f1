#include "program/feature_wiring.h"

#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"
#include "objects/json_formatter.h"
#include "platform/latest_work.h"
#include "program/translation_window_work.h"

#include <QAction>
#include <QPointer>

// "json解析": the editor's whole text formatted with four blanks per level into the translation
// window; a text that is not a valid expression leaves that window's text as it was. A text that is
// not strict JSON is evaluated as script, which may take long (or until the engine's time limit), so
// the formatting runs off the GUI thread.
void WireJsonFormatter(MainWindow& window) {
  QAction* item = window.Item(items::kFormatJson);
  if (!item) return;
  QObject::connect(item, &QAction::triggered, &window, [&window] {
    QPointer<TranslationWindow> output = window.OpenTranslationWindow();
    TranslationWindowWork(window).Start([text = window.EditorText(), output]() -> std::function<void()> {
      std::optional<QString> formatted = FormatEditorTextAsJson(text);
      if (!formatted) return {};
      return [formatted = std::move(*formatted), output] {
        if (output) output->SetText(formatted);
      };
    });
  });
}
