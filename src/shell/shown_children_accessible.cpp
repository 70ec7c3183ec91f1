#include "shell/shown_children_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kShownChildrenOnly[] = "kavelinShownChildrenOnly";

// A plain widget's interface whose children are its child widgets that are not hidden, in order.
class ShownChildrenAccessible : public QAccessibleWidget {
 public:
  explicit ShownChildrenAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  int childCount() const override { return static_cast<int>(ShownChildren().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = ShownChildren();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(ShownChildren().indexOf(static_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> ShownChildren() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child && !child->isWindow() && !child->isHidden()) shown << child;
    }
    return shown;
  }
};

QAccessibleInterface* ShownChildrenFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !widget->property(kShownChildrenOnly).toBool()) return nullptr;
  return new ShownChildrenAccessible(widget);
}

}  // namespace

void ExposeOnlyShownChildren(QWidget* container) {
  static const bool installed = [] {
    QAccessible::installFactory(&ShownChildrenFactory);
    return true;
  }();
  (void)installed;
  container->setProperty(kShownChildrenOnly, true);
}
