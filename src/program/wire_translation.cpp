#include "program/feature_wiring.h"

#include "extras/translation.h"
#include "text/qt_codecs.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"

#include <QAction>

void WireTranslation(MainWindow& window) {
  QObject::connect(window.Item(items::kTranslateSelection), &QAction::triggered, &window, [&window] {
    TranslationWindow* output = window.OpenTranslationWindow();
    // The prefix at once (all a failed request leaves), the translation when the service answers.
    output->SetText(TranslationOutput({}));
    window.DockSideWindows();
    StartTranslation(QStringToGbk(window.SelectedEditorText()), output,
                     [output](const QString& text) { output->SetText(text); });
  });
}
