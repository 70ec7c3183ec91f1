/*
 * Tests a FileDropTarget that, once registered on a widget, takes drags carrying local file
 * addresses and hands each path to a procedure, while other drags stay with the widget; it also
 * checks DroppedFileName and DroppedFileExtension. DropOn plays a full enter, move and drop on a
 * receiver, and FilesData builds the dragged data. A target holds one widget and one procedure at
 * a time. Registering again replaces both. Unregistering, or destroying the widget, ends the
 * registration.
 */
#include "objects/file_drop_target.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends a whole drag-and-drop of `data` to `receiver` as the window system would: enter, move, drop.
// True when the drop was accepted.
bool DropOn(QWidget* receiver, const QMimeData& data) {
  // All three events use the widget's centre. The enter and move events take an integer point,
  // while the drop takes the QPointF itself.
  QPointF at(receiver->width() / 2.0, receiver->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &move);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &drop);
  // The drop's accepted flag is the only result: it tells whether the receiver, or a filter on it,
  // took the drop.
  return drop.isAccepted();
}

// The caller owns the returned object; each test wraps it in a unique_ptr. Paths go through
// QUrl::fromLocalFile so that they read back as local files.
QMimeData* FilesData(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

// The extension is taken from the last dot of the last component only. A dot in a folder name
// ("/a.b/noext") gives no extension, a name that starts with its only dot is all extension, a
// trailing dot gives ".", and letter case is kept.
TEST(DroppedFileName, LastComponentAndTheExtensionFromItsLastDot) {
  const struct {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/a/b.tar.ybf", "b.tar.ybf", ".ybf"}, {"/a.b/noext", "noext", ""},
      {"/a/.ybfs", ".ybfs", ".ybfs"},        {"/a/name.", "name.", "."},
      {"/a/Photo.PNG", "Photo.PNG", ".PNG"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DroppedFileName(c.path), c.name) << c.path;
    EXPECT_EQ(DroppedFileExtension(c.path), c.extension) << c.path;
  }
}

// The drop is sent to the editor's viewport, not the editor. Paths with a space and with non-ASCII
// characters must come back unchanged and in the order dragged.
TEST(FileDropTarget, EachDroppedPathOnceInOrder) {
  QPlainTextEdit editor;
  editor.resize(200, 100);
  editor.show();
  FileDropTarget target;
  QStringList received;
  ASSERT_TRUE(target.Register(&editor, [&](const QString& path) { received.append(path); }));
  EXPECT_TRUE(editor.viewport()->acceptDrops());

  const QStringList paths = {"/tmp/b.ybf", "/tmp/a folder/背景.png", "/tmp/c/color.ini"};
  std::unique_ptr<QMimeData> data(FilesData(paths));
  EXPECT_TRUE(DropOn(editor.viewport(), *data));
  EXPECT_EQ(received, paths);
  EXPECT_TRUE(editor.toPlainText().isEmpty());  // the editor did not take the drop as text

  // Addresses that are not local files are not handed on; local ones around them are.
  received.clear();
  // An https address sits beside a local file: only the local path may reach the procedure, and
  // the drop still counts as accepted.
  data.reset(new QMimeData);
  data->setUrls({QUrl("https://example.com/x.png"), QUrl::fromLocalFile("/tmp/d.txt")});
  EXPECT_TRUE(DropOn(editor.viewport(), *data));
  EXPECT_EQ(received, QStringList{"/tmp/d.txt"});
}

// Plain text carries no addresses, so the procedure must not run and the editor's own handling
// inserts the text.
TEST(FileDropTarget, DragsWithoutFilesStayWithTheWidget) {
  QPlainTextEdit editor;
  editor.resize(200, 100);
  editor.show();
  FileDropTarget target;
  int calls = 0;
  target.Register(&editor, [&](const QString&) { ++calls; });
  QMimeData text;
  text.setText("dropped words");
  DropOn(editor.viewport(), text);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(editor.toPlainText(), "dropped words");
}

TEST(FileDropTarget, UnregisterAndRegisterAgain) {
  QLabel box("drag a folder here");
  const bool acceptedBefore = box.acceptDrops();
  FileDropTarget target;
  QStringList first, second;
  // Register returns false for a null widget or a null procedure.
  EXPECT_FALSE(target.Register(nullptr, [](const QString&) {}));
  EXPECT_FALSE(target.Register(&box, nullptr));
  ASSERT_TRUE(target.Register(&box, [&](const QString& path) { first.append(path); }));
  EXPECT_TRUE(box.acceptDrops());

  // Registering the same widget again replaces the procedure instead of delivering twice.
  target.Register(&box, [&](const QString& path) { second.append(path); });
  std::unique_ptr<QMimeData> data(FilesData({"/tmp/x"}));
  DropOn(&box, *data);
  EXPECT_TRUE(first.isEmpty());
  EXPECT_EQ(second, QStringList{"/tmp/x"});

  // Unregister must put acceptDrops back to what the widget had before, not simply switch it off,
  // and later drops are refused.
  target.Unregister();
  EXPECT_EQ(box.acceptDrops(), acceptedBefore);
  EXPECT_FALSE(target.isRegistered());
  EXPECT_FALSE(DropOn(&box, *data));
  EXPECT_EQ(second.size(), 1);

  // A new widget after the old one is gone (the backup window's box is new every time).
  auto gone = std::make_unique<QLabel>();
  target.Register(gone.get(), [](const QString&) {});
  // Destroying the registered widget alone must end the registration, with no Unregister call.
  gone.reset();
  EXPECT_FALSE(target.isRegistered());
  QLabel fresh;
  ASSERT_TRUE(target.Register(&fresh, [&](const QString& path) { first.append(path); }));
  DropOn(&fresh, *data);
  EXPECT_EQ(first, QStringList{"/tmp/x"});
}

// The procedure destroys its own target on the first path, yet the remaining two paths of the same
// drop must still arrive.
TEST(FileDropTarget, ProcedureThatEndsItsTargetStillGetsEveryPath) {
  QPlainTextEdit editor;
  auto target = std::make_unique<FileDropTarget>();
  QStringList received;
  target->Register(&editor, [&](const QString& path) {
    received.append(path);
    target.reset();  // e.g. the handler closes the window that owns the target
  });
  std::unique_ptr<QMimeData> data(FilesData({"/tmp/1", "/tmp/2", "/tmp/3"}));
  EXPECT_TRUE(DropOn(editor.viewport(), *data));
  EXPECT_EQ(received, QStringList({"/tmp/1", "/tmp/2", "/tmp/3"}));
  // This flushes deferred deletions, so that anything left for deleteLater is gone before the
  // second drop, which must deliver nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  received.clear();
  DropOn(editor.viewport(), *data);
  EXPECT_TRUE(received.isEmpty());
}

}  // namespace
