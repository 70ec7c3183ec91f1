#pragma once

#include "cloud/cloud_service.h"
#include "platform/gui_hand_off.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QTreeWidget;

// One cloud note as the note-list page shows it: the cells of the columns "id", "笔记列表", "内容"
// and "时间", each with every "&nbsp;" (any case) turned into a space and nothing else decoded.
struct CloudNoteRow {
  std::array<QString, 4> cells;
  const QString& id() const { return cells[0]; }
};

// Cuts the notes out of the note-list page with the listing pattern, in page order. A note whose
// fields are spread over several lines is not found. Safe on any thread.
std::vector<CloudNoteRow> ParseCloudNoteList(const RuntimeText& page);

// Replaces every row of the note list with the given notes.
void ShowCloudNotes(QTreeWidget* list, const std::vector<CloudNoteRow>& rows);

// Cuts the notes out of the page and shows them in the list; returns how many were found.
int FillCloudList(QTreeWidget* list, const RuntimeText& page);

// The id of the selected row of the note list; empty when no row is selected.
QString SelectedNoteId(const QTreeWidget* list);

// Fetches the note-list page with a copy of the session and cuts the notes out of it: the work of
// one refresh, done on a worker thread. An unreachable service or a refused session gives no notes.
std::vector<CloudNoteRow> ListCloudNotes(CloudSession session);

// Refreshes one note list from the cloud notes service. Lives on the GUI thread; each refresh runs
// its request on a worker thread of its own and hands the notes back to the GUI thread, where only
// the latest refresh fills the list, and only while cloud mode is still on: rows of an older refresh
// or of a mode that was left in the meantime are dropped.
class CloudListRefresher : public QObject {
  Q_OBJECT

 public:
  // `isCloudMode` is the tick of "云端模式"; it is read when a refresh starts and when its notes arrive.
  CloudListRefresher(QTreeWidget* list, std::function<bool()> isCloudMode, QObject* parent = nullptr);

  // RefreshCloudList: in cloud mode, clears the list and starts a refresh with a copy of the current
  // session; otherwise does nothing. Returns at once.
  void Refresh();
  // Refreshes started and not yet come back.
  int pending() const { return pending_; }

  // The rows of the latest refresh are in the list.
  Q_SIGNAL void listFilled(int count);
  // A refresh came back (shown or dropped) and none is under way any more.
  Q_SIGNAL void idle();

 private:
  void Deliver(unsigned long long generation, std::vector<CloudNoteRow> rows);

  QPointer<QTreeWidget> list_;
  std::function<bool()> isCloudMode_;
  GuiHandOff toGui_;
  unsigned long long latest_ = 0;
  int pending_ = 0;
};
