#pragma once

#include "objects/dropped_file_name.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// Lets the user drop files and folders from the desktop onto a widget, and hands each dropped item
// to a procedure: one call per item, in the order the drop lists them, with the item's full local
// path. Drags that carry no local file are left to the widget (an editor still takes dropped text).
class FileDropTarget {
 public:
  using DropProcedure = std::function<void(const QString& path)>;

  FileDropTarget();
  ~FileDropTarget();  // unregisters
  // One target serves one widget; a copy would deliver every drop twice.
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

  // Makes `window` accept dropped files and send them to `procedure`. A target registered with
  // another widget lets that one go first, so registering again (also the same widget) is safe.
  // False for a null widget or an empty procedure.
  bool Register(QWidget* window, DropProcedure procedure);
  // The widget stops accepting files and gets its earlier drop setting back. Safe when the widget
  // is already gone or nothing is registered.
  void Unregister();

  QWidget* window() const { return window_; }
  bool isRegistered() const { return !window_.isNull(); }

 private:
  class Filter;
  QPointer<QWidget> window_;
  DropProcedure procedure_;
  std::unique_ptr<Filter> filter_;
  bool previousAcceptDrops_ = false;
  bool previousViewportAcceptDrops_ = false;
};
