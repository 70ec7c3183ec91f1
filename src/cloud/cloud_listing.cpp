#include "cloud/cloud_listing.h"

#include "cloud/cloud_session.h"
#include "objects/regex_object.h"
#include "platform/program_end.h"
#include "shell/note_list_rows.h"

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// One note of the note-list page: its id in the star element, the title in bold, the gray digest
// after it, then the time in the next cells. Two spaces follow the first "</b>".
const char kListingPattern[] =
    "id=\"star_(.*?)\".*?<b class=\"black normal\">(.*?)</b>  <span class=\"graytext\">- (.*?)</span>"
    "&nbsp;</td><td width=\"10\"></td><td width=\"90\"><span>(.*?)</span>";

}  // namespace

std::vector<CloudNoteRow> ParseCloudNoteList(const RuntimeText& page) {
  std::vector<CloudNoteRow> rows;
  if (page.empty()) return rows;
  RegexObject regex;
  if (!regex.Search(kListingPattern, page, /*caseSensitive=*/false, /*multiLine=*/false, /*global=*/true,
                    /*quoteSubstitution=*/true))
    return rows;
  std::shared_ptr<const RegexMatches> matches = regex.Matches();
  if (!matches) return rows;
  const int count = matches->MatchCount();
  rows.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    CloudNoteRow row;
    for (int k = 1; k <= 4; ++k)
      row.cells[static_cast<size_t>(k - 1)] = matches->GroupView(i, k).toString().replace(
          QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    rows.push_back(std::move(row));
  }
  return rows;
}

void ShowCloudNotes(QTreeWidget* list, const std::vector<CloudNoteRow>& rows) {
  if (!list) return;
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const CloudNoteRow& row : rows) {
    items.append(NewNoteRow(row.cells[0], row.cells[1], row.cells[2], row.cells[3]));
  }
  list->addTopLevelItems(items);
}

int FillCloudList(QTreeWidget* list, const RuntimeText& page) {
  std::vector<CloudNoteRow> rows = ParseCloudNoteList(page);
  ShowCloudNotes(list, rows);
  return static_cast<int>(rows.size());
}

QString SelectedNoteId(const QTreeWidget* list) {
  if (!list) return {};
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : NoteRowOf(*selected.first()).key;
}

std::vector<CloudNoteRow> ListCloudNotes(CloudSession session) {
  return ParseCloudNoteList(FetchNoteListPage(std::move(session)));
}

CloudListRefresher::CloudListRefresher(QTreeWidget* list, std::function<bool()> isCloudMode, QObject* parent)
    : QObject(parent), list_(list), isCloudMode_(std::move(isCloudMode)), toGui_(this) {}

void CloudListRefresher::Refresh() {
  if (!isCloudMode_ || !isCloudMode_()) return;
  if (list_) list_->clear();
  const unsigned long long generation = ++latest_;
  ++pending_;
  // The refresher does not wait for the worker: it ends with its request (30 seconds at most, cut
  // short when the program ends, which joins it), and its notes are dropped if the refresher is gone.
  StartWorkerThread([toGui = toGui_, this, session = CurrentCloudSession(), generation]() mutable {
    std::vector<CloudNoteRow> rows = ListCloudNotes(std::move(session));
    toGui.Post([this, generation, rows = std::move(rows)]() mutable { Deliver(generation, std::move(rows)); });
  });
}

void CloudListRefresher::Deliver(unsigned long long generation, std::vector<CloudNoteRow> rows) {
  --pending_;
  if (generation == latest_ && list_ && isCloudMode_ && isCloudMode_()) {
    ShowCloudNotes(list_, rows);
    emit listFilled(static_cast<int>(rows.size()));
  }
  if (pending_ == 0) emit idle();
}
