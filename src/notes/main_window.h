#pragma once

#include "notes/menu_tree.h"

#include <QKeyCombination>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class DocumentFiller;
class NotePieceQueue;
class EditorStatusTracker;
class FindBar;
class FolderChangeWatch;
class GlobalHotkey;
class LocalNotes;
class MainWindowNoteView;
class NoteAutosave;
class NoteHistoryWindow;
class OpenNoteWatch;
class TranslationWindow;

// The live note mode: the tick of "云端模式" ("本地模式" otherwise).
enum class NoteMode { Local, Cloud };

// How a hide hotkey was taken: grabbed; held by another program; or no grab is possible on this
// desktop (Wayland, offscreen).
enum class HotkeyGrab { Grabbed, Taken, NotPossible };

// Who closes the window: the user (a failed save asks whether to quit anyway), or nobody who can
// answer (a signal, the session's end: an edit that cannot be saved goes to a recovery copy).
enum class ClosingMode { Interactive, Unattended };

// What the features do at the window's own moments. Wire functions (feature_wiring.h) fill these
// before the start-up steps run; an empty hook does nothing. A wire function that wants to add to a
// hook another feature may have filled keeps the old one and calls it too.
struct MainWindowHooks {
  // Start-up, in step order.
  std::function<void(int skinIndex)> applySkin;                      // "皮肤序号" read, default 9
  std::function<void(QPlainTextEdit* editor)> bindEditorDropTarget;  // makes the editor a file drop target
  // Cloud mode was entered (at start-up with "笔记模式" = "1", or by "云端模式"): the ticks are set and
  // "笔记模式" = "1" is written already. Loads the cloud session and makes sure the list is refreshed.
  std::function<void()> enterCloudMode;
  // Makes the background window (a child window of `mainWindow`); the window shows and hides it.
  std::function<QWidget*(QWidget* mainWindow)> createBackgroundWindow;
  std::function<void()> applyStoredColours;                // colours, header and border from the settings
  std::function<void(QWidget* window)> applyTransparency;  // main window at start-up; translation window
  std::function<void()> checkForUpdate;                    // last start-up step; honours KAVELIN_NO_UPDATE_CHECK
  // Closing, before the closing steps save the note and the window size (stop players, close tools).
  std::function<void()> closing;
  // The user chose to keep text typed in cloud mode before the editor moves on: `id` is the cloud
  // note the editor showed ("更新当前" of that note), empty when none was shown ("上传笔记"). True
  // when the service kept it; false (the user was told) keeps the editor and its text where they are.
  std::function<bool(const QString& text, const QString& id)> keepCloudEdits;
};

// The program's main window: note list on the left, the editor filling the rest, a two-part status
// bar, and the menu bar from which every feature is reached. The menus come from the menu table
// (menu_table.h); items of other features are connected by that feature's wire function, which finds
// them by object name: `Item(items::kUploadNote)`.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up steps: skin, drop target, folders, last note, mode, background window, visibility,
  // size, colours, transparency, hide hotkey, layout and docking, update notice. Call once, after
  // the features are wired (WireAllFeatures) and before the window is shown.
  void RunStartup();

  MainWindowHooks& hooks() { return hooks_; }

  // Controls.
  QPlainTextEdit* editor() const { return editor_; }
  // One column, "笔记列表"; each row's folder or id, text and time are read with NoteRowOf.
  QTreeWidget* noteList() const { return noteList_; }
  // The regex tester's results, a model/view list so a million rows stay cheap; hidden until used.
  QTreeView* resultsList() const { return resultsList_; }
  // The find bar under the editor ("查找", "替换"), hidden until asked for.
  FindBar* findBar() const { return findBar_; }
  QLabel* statusPart(int part) const;                              // 0: length or note name; 1: caret line
  QTimer* musicTimer() const { return musicTimer_; }               // stopped until the player starts it
  QWidget* backgroundWindow() const { return backgroundWindow_; }  // null until created at start-up

  // Every menu item and menu by its object name (menu_names.h; nullptr for an unknown name). For a
  // checkable item the tick has already flipped when `triggered(bool)` arrives.
  QAction* Item(std::string_view name) const;
  QMenu* Menu(std::string_view name) const;

  // The editor's text as features hand it on: plain text with CR LF line breaks.
  QString EditorText() const;
  QString SelectedEditorText() const;
  // Replaces the editor's text (CR LF, LF or CR line breaks) as one undoable edit, the way a command
  // does it: "撤销" brings the old text back, and the note counts as edited. The status bar follows.
  // While a large note is still loading nothing is replaced, and the status bar says to wait; nor in a
  // note whose file the user made read-only, and the status bar says so.
  void SetEditorText(const QString& text);

  // The tick of "云端模式" as the mode switch leaves it (a menu click flips a tick before its
  // handler runs, so the mode is kept here too).
  NoteMode noteMode() const;

  // A local note that would not be saved as it was read: the editor takes no typing and the status
  // bar's "readOnlyNotice" says why. False makes the editor an ordinary one again.
  void SetNoteReadOnly(bool readOnly);
  // A local note whose file the user made read-only: the editor takes no typing and "readOnlyNotice"
  // says the note file is read-only. False when the file may be written (or the note is not local).
  void SetNoteFileReadOnly(bool readOnly);

  // A large local note is being read or put into the editor: the editor takes no typing, the status
  // bar says so, and nothing of the note is saved until its last piece is in.
  bool NoteLoading() const;
  DocumentFiller* noteFiller() const { return filler_; }
  // Starts a note's loading: the editor is emptied and takes the text from `pieces` as it comes.
  void BeginNoteLoading(std::shared_ptr<NotePieceQueue> pieces);
  // The note being loaded is not wanted any more; the editor keeps what came in, unedited.
  void StopNoteLoading();

  // The local note the editor shows (empty: none; saves then go to the temp note).
  QString currentNotePath() const;
  // Saves the editor to the current note when in local mode and edited since it was opened
  // ("应用并重启" and "删除配置" call this before Restart). The restart does not wait: an edit that
  // cannot be saved (the user is told) goes to a recovery copy, which the next start names; so does
  // text typed into a cloud note.
  void SaveCurrentNote();
  // A termination signal arrived: the closing steps run unattended, then the window closes (the
  // caller ends the event loop).
  void CloseUnattended();
  // The desktop session is ending (QGuiApplication::commitDataRequest): the open note and the
  // window's state are saved unattended; the window stays, as the session may yet go on.
  void SaveForSessionEnd();
  // "本地模式": saves the note, ticks local mode, lists the local notes and opens the current note.
  // Coming from cloud mode with text typed since the cloud note was shown, asks first
  // (KeepOrDropCloudEdits); on Cancel cloud mode stays.
  void ListLocalNotes();
  // The editor's text was kept in the cloud, so it is no edit any more: as a new cloud note ("上传笔记"),
  // after which the editor shows none of the listed notes (the refreshed list marks none, so
  // "更新当前" does not overwrite the note the text came from), or over the shown note ("更新当前").
  // Only in cloud mode: a local note's edits still wait for their local save.
  void CloudTextKept(bool asNewNote);
  // The cloud list was filled again: the row of the cloud note the editor shows is marked again (none
  // when it is gone), so "更新当前" still names that note. The editor is left as it is.
  void ReselectShownCloudNote();
  // Opens `path` as "打开文件" does (saving the open note first), in local mode: from cloud mode
  // "本地模式" is chosen first. False when nothing was opened (a save or the user stopped it).
  bool OpenNoteFile(const QString& path);

  // Opens a local note the way a click on its row does (in local mode, the open note saved first) and
  // puts the caret at `column` of `line` (1 for the first); a large note gets the caret once it is in.
  // False when it did not open: the save failed or was refused, or the note is gone.
  bool OpenLocalNoteAt(const QString& path, int line, int column);

  // The translation window ("翻译窗口"): created on first use with the stored window transparency,
  // docked at the right edge of this window and shown. TranslationWindow::SetText fills its editor.
  TranslationWindow* OpenTranslationWindow();
  TranslationWindow* translationWindow() const { return translationWindow_; }

  void LayoutMainWindow();
  void DockSideWindows();

  // The closing steps: save the open note, let the features close, store the note path and the window
  // size. Run once; false (nothing done, the window stays) when the user chose not to quit after a
  // failed save. Closing the window runs them interactively; a signal or the session's end runs them
  // unattended.
  bool RunClosingSteps(ClosingMode mode = ClosingMode::Interactive);

  // "历史版本": the kept versions of the open local note in a window of their own; the chosen one
  // replaces the editor's text as one undoable edit.
  void OpenNoteHistory();
  NoteHistoryWindow* noteHistoryWindow() const;
  // The open local note was written by another program since it was read: read it again when the
  // editor holds no edit of its own (with one, the next save asks), the caret and the view staying
  // where they were. Run when the window is activated and when the note's file or folder changes.
  void ReloadNoteChangedBehind();

  // The background save of the open local note.
  NoteAutosave* autosave() const { return autosave_.get(); }

  // Identifier of the hide hotkey's registration; 0 when no grab was possible.
  int hotkeyId() const;
  // The hide hotkey in force (Shift+Q unless the settings name another), grabbed or not.
  QKeyCombination hideHotkey() const { return hideHotkey_; }
  // Makes `key` the hide hotkey and grabs it in place of the current one (which is released first,
  // so it reaches other programs again). When it cannot be grabbed the status bar says so and names
  // `kavelin --toggle`; once a key is grabbed the notice goes.
  HotkeyGrab GrabHideHotkey(QKeyCombination key);
  // What the hide hotkey does: toggle this window, then give the background window the same visibility.
  void ToggleHiddenByHotkey();

 signals:
  // Emitted when a mode is entered ("本地模式", "云端模式" or at start-up); rows of an older
  // mode that arrive later belong to no one.
  void noteModeChanged(NoteMode mode);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class MainWindowNoteView;  // points the open note's watch at each note it opens, tells the autosave

  void BuildControls();
  void BuildMenus();
  void ConnectOwnItems();
  void ConnectNoteKeys();
  void ConnectFindItems();
  // "上一篇" / "下一篇": chooses the row `step` away from the chosen one, as a click would.
  void ChooseNeighbourNote(int step);
  void EnterLocalMode();
  // The local notes folder changed behind the window: its rows follow, nothing else moves.
  void RelistLocalNotes();
  void EnterCloudMode();
  void SetModeTicks(NoteMode mode);
  void HighlightCurrentNoteRow();
  QTreeWidgetItem* LocalNoteRow(const QString& path) const;
  void PlaceCaretAt(int line, int column);
  void UpdateStatusFromEditor();
  void ShowLoadingState();
  // The status bar's "readOnlyNotice" says why the note is read-only, or hides.
  void ShowReadOnlyNotice();
  void OnNoteSelectionChanged();
  void ShowCloudNote(const QString& id, const QString& text);
  bool KeepOrDropCloudEdits();
  void PutCloudEditsAside();
  // The open local note on the way out; false when the user chose not to quit after a failed save.
  bool SaveNoteOnTheWayOut(ClosingMode mode);
  bool SaveOnTheWayOut(ClosingMode mode);
  // The open note's path and the window's size, as the next start finds them.
  void StoreWindowState();
  // Saves the local note before the editor is given to something else; false: stay as it is.
  bool SaveBeforeSwitch();
  void AnnounceRecoveryCopy();
  // A minimised window takes the background window along and brings it back when restored.
  void KeepBackgroundWithMinimised();

  MainWindowHooks hooks_;
  QWidget* central_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  QTreeWidget* noteList_ = nullptr;
  QTreeView* resultsList_ = nullptr;
  FindBar* findBar_ = nullptr;
  QLabel* statusParts_[2] = {nullptr, nullptr};
  QLabel* readOnlyNotice_ = nullptr;
  QLabel* loadingNotice_ = nullptr;
  QLabel* hotkeyNotice_ = nullptr;  // the hide hotkey could not be grabbed
  DocumentFiller* filler_ = nullptr;
  bool noteReadOnly_ = false;      // the note would not survive a save (the editor is read-only while loading too)
  bool noteFileReadOnly_ = false;  // the note's file is read-only (its mode): no save could write it
  QTimer* musicTimer_ = nullptr;
  EditorStatusTracker* statusTracker_ = nullptr;
  int shownFigure_[2] = {-1, -1};  // what the status parts show, to skip rewriting the same text
  QString shownText_[2];
  QWidget* backgroundWindow_ = nullptr;
  bool backgroundAwaitsRestore_ = false;  // hidden because this window was minimised
  TranslationWindow* translationWindow_ = nullptr;
  QPointer<NoteHistoryWindow> historyWindow_;
  MenuTree menuTree_;
  std::unique_ptr<MainWindowNoteView> noteView_;
  std::unique_ptr<LocalNotes> notes_;
  std::unique_ptr<NoteAutosave> autosave_;
  std::unique_ptr<GlobalHotkey> hotkey_;
  FolderChangeWatch* notesFolderWatch_ = nullptr;             // watches the local notes folder in local mode
  OpenNoteWatch* openNoteWatch_ = nullptr;                    // watches the open local note's file
  QKeyCombination hideHotkey_{Qt::ShiftModifier, Qt::Key_Q};  // until start-up reads the setting
  NoteMode mode_ = NoteMode::Local;
  bool closingDone_ = false;
  // The id of the cloud note the editor shows; nullopt while it shows none (cloud mode just began).
  std::optional<QString> shownCloudNoteId_;
  bool filling_ = false;  // rows are being replaced: selection changes are not user choices
  // Where the caret goes once the note being loaded is in (OpenLocalNoteAt).
  struct CaretPlace {
    QString path;
    int line = 0;
    int column = 0;
  };
  std::optional<CaretPlace> caretOnceLoaded_;
};
