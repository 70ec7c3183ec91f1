#include "shell/shown_children_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace {

// The containers asked for, known by address only: the factory is also asked about objects that are
// being destroyed, which must not be touched.
QSet<const QObject*>& Containers() {
  static QSet<const QObject*> containers;
  return containers;
}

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
  if (!object || !Containers().contains(object)) return nullptr;
  return new ShownChildrenAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void ExposeOnlyShownChildren(QWidget* container) {
  static const bool installed = [] {
    QAccessible::installFactory(&ShownChildrenFactory);
    return true;
  }();
  (void)installed;
  if (Containers().contains(container)) return;
  Containers().insert(container);
  // Forgotten as it goes, before its address can be taken by another object.
  QObject::connect(container, &QObject::destroyed, [container] { Containers().remove(container); });
}
