// Saves one note through the note store again and again, a new whole version each time, until it is
// killed; the crash-safety test kills it at random moments. Argument: the note's path. Prints
// "saving" once the first save is done.
#include "notes/local_notes.h"
#include "note_versions.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The editor as the note store sees it: always edited, holding the next version.
class DriverView : public NoteView {
 public:
  QString text;
  QString EditorText() const override { return text; }
  void ShowNoteText(const QString& shown) override { text = shown; }
  bool EditorEdited() const override { return true; }
  void MarkSaved() override {}
  void ShowNoteRows(const QString&, const QStringList&) override {}
  void AppendNoteRow(const QString&, const QString&) override {}
  void ShowNoteName(const QString&) override {}
  std::optional<QString> AskNoteName() override { return std::nullopt; }
  std::optional<QString> AskFileToOpen() override { return std::nullopt; }
  void OpenFolder(const QString&) override {}
  void ShowNoteReadOnly(bool) override {}
  bool AskToEditNoteAnyway(const QString&) override { return true; }
  bool AskToOverwriteNote(const QString&) override { return true; }
  void ReportSaveFailure(const QString&, const QString&) override {}
  ChangedNoteChoice AskAboutChangedNote(const QString&) override { return ChangedNoteChoice::Overwrite; }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  DriverView view;
  LocalNotes notes(view);
  notes.setCurrentPath(QString::fromLocal8Bit(argv[1]));
  for (int n = 1;; ++n) {
    view.text = QString::fromLatin1(NoteVersion(n));
    if (!notes.SaveSnapshot()) return 3;
    if (n == 1) {
      std::puts("saving");
      std::fflush(stdout);
    }
  }
}
