/*
 * Translates the editor's selection into the translation window when the menu item is triggered.
 */
#include "program/feature_wiring.h"

#include "extras/translation.h"
#include "text/qt_codecs.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"
#include "program/translation_window_work.h"

#include <QAction>
#include <QPointer>

void WireTranslation(MainWindow& window) {
  QObject::connect(window.Item(items::kTranslateSelection), &QAction::triggered, &window, [&window] {
    TranslationWindow* output = window.OpenTranslationWindow();
    // The prefix at once (all a failed request leaves), the translation when the service answers.
    output->SetText(TranslationOutput({}));
    window.DockSideWindows();
    // The selection is sent as GBK; the window is held as a QPointer, so an answer arriving after
    // it was closed is dropped.
    StartTranslation(QStringToGbk(window.SelectedEditorText()), TranslationWindowWork(window),
                     [output = QPointer<TranslationWindow>(output)](const QString& text) {
                       if (output) output->SetText(text);
                     });
  });
}
