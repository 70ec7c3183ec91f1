#include "program/feature_wiring.h"
#include "program/menu_wiring.h"

#include "cloud/cloud_commands.h"
#include "cloud/cloud_listing.h"
#include "cloud/cloud_session.h"
#include "cloud/mailbox_window.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "shell/tool_window.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>

// Cloud notes: the session from the mailbox window, the list refresh, and the upload, overwrite and
// delete commands on the window's note list and editor.
void WireCloud(MainWindow& window) {
  MainWindow* main = &window;
  auto* refresher = new CloudListRefresher(
      window.noteList(), [main] { return main->noteMode() == NoteMode::Cloud; }, main);
  const std::function<void()> refresh = [refresher] { refresher->Refresh(); };
  QObject::connect(refresher, &CloudListRefresher::listFilled, main, [main] { main->ReselectShownCloudNote(); });

  // Entering cloud mode loads the session; an incomplete one still gets a refresh, which clears the
  // list and finds no notes.
  window.hooks().enterCloudMode = [main, refresh] {
    if (!LoadCloudSession(main, refresh)) refresh();
  };

  // Text the service did not keep stays an edit, so leaving the note asks about it.
  OnMenuItem(window, items::kRefreshList, refresh);
  OnMenuItem(window, items::kUploadNote, [main, refresh] {
    if (UploadNote(main->EditorText(), main, refresh)) main->CloudTextKept(/*asNewNote=*/true);
  });
  OnMenuItem(window, items::kUpdateCloudNote, [main, refresh] {
    if (UpdateCurrentNote(main->EditorText(), SelectedNoteId(main->noteList()), main, refresh))
      main->CloudTextKept(/*asNewNote=*/false);
  });
  // Leaving a cloud note with typed text, the user chose to keep it.
  window.hooks().keepCloudEdits = [main, refresh](const QString& text, const QString& id) {
    return id.isEmpty() ? UploadNote(text, main, refresh) : UpdateCurrentNote(text, id, main, refresh);
  };
  OnMenuItem(window, items::kDeleteCloudNote,
             [main, refresh] { DeleteCloudNote(SelectedNoteId(main->noteList()), refresh); });

  // "打开邮箱": one mailbox window, made on first use and shown again afterwards, so the signed-in
  // page stays.
  auto mailbox = std::make_shared<QPointer<MailboxWindow>>();
  OnMenuItem(window, items::kMailbox, [main, refresh, mailbox] {
    ShowToolWindow(*mailbox, [main, refresh] {
      auto* created = new MailboxWindow(main);
      QObject::connect(created, &MailboxWindow::navigationFinished, main,
                       [main, refresh](const QString& address, const QString& cookie) {
                         CaptureCloudSession(address, cookie, main, refresh);
                       });
      if (main->hooks().applyTransparency) main->hooks().applyTransparency(created);
      return created;
    });
  });
}
