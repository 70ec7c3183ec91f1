#include "program/translation_window_work.h"

#include "notes/main_window.h"
#include "platform/latest_work.h"

#include <QObject>

namespace {

class TranslationWindowWorkHolder : public QObject {
 public:
  explicit TranslationWindowWorkHolder(QObject* window) : QObject(window), work(window) {}
  LatestWork work;
};

}  // namespace

LatestWork& TranslationWindowWork(MainWindow& window) {
  // A plain class without its own meta-object: looked for by its C++ type.
  for (QObject* child : window.children())
    if (auto* holder = dynamic_cast<TranslationWindowWorkHolder*>(child)) return holder->work;
  return (new TranslationWindowWorkHolder(&window))->work;
}
