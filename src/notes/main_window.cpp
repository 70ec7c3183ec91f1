#include "notes/main_window.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/data_reset.h"
#include "shell/hide_hotkey.h"
#include "shell/menu_shortcuts.h"
#include "shell/note_list_rows.h"
#include "shell/shown_children_accessible.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/note_saving_switch.h"
#include "shell/show_folder.h"
#include "shell/tool_window.h"
#include "text/qt_codecs.h"
#include "notes/document_filler.h"
#include "notes/editor_status.h"
#include "notes/find_bar.h"
#include "notes/folder_change_watch.h"
#include "notes/local_notes.h"
#include "notes/menu_names.h"
#include "notes/menu_table.h"
#include "notes/note_autosave.h"
#include "notes/note_dialogs.h"
#include "notes/note_files.h"
#include "notes/note_history.h"
#include "notes/note_history_window.h"
#include "notes/open_note_watch.h"
#include "notes/recovery_copy.h"
#include "notes/side_window_placement.h"
#include "notes/plain_header_view.h"
#include "notes/translation_window.h"
#include "notes/window_on_screen.h"
#include "platform/hotkey.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTextDocument>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <utility>
#include <QCoreApplication>

namespace {

// Writes a settings item unless it already holds the value: every write replaces and syncs the file.
void StoreSetting(const SettingEntry& entry, const QString& value) {
  if (!HasSetting(entry) || ReadSetting(entry) != value) WriteSetting(entry, value);
}

constexpr int kDesignListWidth = 200;  // the note list as the window first shows it
constexpr int kShownListWidth = 120;   // "列表显隐" ticked again
const int kDesignWidth = SettingToInt(settings::kWindowWidth.fallback);
const int kDesignHeight = SettingToInt(settings::kWindowHeight.fallback);
constexpr int kBoxYesNoCancel = 3;
constexpr int kBoxQuestion = 0x20;
constexpr int kBoxError = 0x10;

// The available areas of the screens (without panels), the primary screen's first.
QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) areas << primary->availableGeometry();
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) areas << screen->availableGeometry();
  return areas;
}

// What the window manager adds around the window. Known once the window has been shown; before,
// the style's caption height and frame widths stand for it.
QSize FrameAllowance(const QWidget& window) {
  const QSize known = window.frameGeometry().size() - window.size();
  if (known.width() > 0 || known.height() > 0) return known;
  const QStyle* style = window.style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  return QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border);
}

QString SaveFailureMessage(const QString& path, const QString& reason) {
  return QCoreApplication::translate("MainWindow", "笔记未能保存：%1\n原因：%2\n\n编辑的内容仍在编辑框中。")
      .arg(QDir::toNativeSeparators(path), reason);
}

NoteDialogs& Dialogs() {
  static NoteDialogs dialogs;
  return dialogs;
}

}  // namespace

void SetNoteDialogsForTesting(NoteDialogs dialogs) { Dialogs() = std::move(dialogs); }
const NoteDialogs& NoteDialogsForTesting() { return Dialogs(); }

// The note store's view of the window: the editor, the note list and status bar part 0.
class MainWindowNoteView : public NoteView {
 public:
  explicit MainWindowNoteView(MainWindow& window) : window_(window) {}

  // The document's own characters: its plain-text view would turn no-break spaces into spaces. Lines
  // come back as "\n" (Shift+Enter's line separator is a line break in a text file too).
  QString EditorText() const override { return EditorTextFromRaw(window_.editor()->document()->toRawText()); }

  void ShowNoteText(const QString& text) override {
    window_.StopNoteLoading();
    window_.editor()->setPlainText(text);
    window_.editor()->document()->setModified(false);
  }

  bool TakesTextInPieces() const override { return true; }
  void ShowNoteTextInPieces(std::shared_ptr<NotePieceQueue> pieces) override {
    window_.BeginNoteLoading(std::move(pieces));
  }
  void NotePiecesWaiting() override { window_.noteFiller()->PiecesWaiting(); }

  // A note half in the editor was not edited: its text is not all there to be saved.
  bool EditorEdited() const override { return !window_.NoteLoading() && window_.editor()->document()->isModified(); }
  void MarkSaved() override {
    window_.editor()->document()->setModified(false);
    if (window_.autosave()) window_.autosave()->ForegroundSaveEnded(true);
  }
  void ShowNoteRows(const QString& folder, const QStringList& fileNames) override {
    QTreeWidget* list = window_.noteList();
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(fileNames.size());
    for (const QString& name : fileNames) rows << NewNoteRow(folder, name);
    list->addTopLevelItems(rows);  // one insertion for the whole list
    list->setUpdatesEnabled(true);
  }

  void AppendNoteRow(const QString& folder, const QString& fileName) override {
    window_.noteList()->addTopLevelItem(NewNoteRow(folder, fileName));
  }

  void ShowNoteName(const QString& name) override { window_.statusPart(0)->setText(name); }

  std::optional<QString> AskNoteName() override {
    if (Dialogs().askNoteName) return Dialogs().askNoteName(&window_);
    bool ok = false;
    const QString name = QInputDialog::getText(&window_, QCoreApplication::translate("MainWindow", "输入提示"),
                                               QCoreApplication::translate("MainWindow", "请输入文件名"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return name;
  }

  std::optional<QString> AskFileToOpen() override {
    if (Dialogs().askFileToOpen) return Dialogs().askFileToOpen(&window_);
    const QString path =
        QFileDialog::getOpenFileName(&window_, QCoreApplication::translate("MainWindow", "打开文件"), QString(),
                                     QCoreApplication::translate("MainWindow", "所有文件 (*)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

  void OpenFolder(const QString& folder) override {
    if (Dialogs().openFolder) return Dialogs().openFolder(folder);
    ShowFolder(folder);
  }

  void ShowNoteReadOnly(bool readOnly) override { window_.SetNoteReadOnly(readOnly); }
  void ShowNoteFileReadOnly(bool readOnly) override { window_.SetNoteFileReadOnly(readOnly); }

  bool AskToEditNoteAnyway(const QString& path) override {
    return AskSafelyNo(QCoreApplication::translate("MainWindow",
                                                   "“%1”不是纯文本，或含有无法原样保存的字节。保存会改变这些内容，"
                                                   "所以它已以只读方式打开。\n\n仍要编辑它，并在保存时覆盖原文件吗？")
                           .arg(path),
                       QCoreApplication::translate("MainWindow", "只读打开"));
  }

  bool AskToOverwriteNote(const QString& path) override {
    return AskSafelyNo(QCoreApplication::translate("MainWindow",
                                                   "“%1”不是纯文本，或含有无法原样保存的字节。\n\n"
                                                   "要用编辑框中的内容覆盖它吗？选“否”则原文件保持不变。")
                           .arg(path),
                       QCoreApplication::translate("MainWindow", "覆盖文件"));
  }

  void ReportSaveFailure(const QString& path, const QString& reason) override {
    // Before the box: its own event loop may run a background save of the note into the same failure
    // (a new note that could not be made is another file).
    if (window_.autosave() && path == window_.notes_->SavePath()) window_.autosave()->ForegroundSaveEnded(false);
    ReminderBox(SaveFailureMessage(path, reason), 0x10, QCoreApplication::translate("MainWindow", "保存失败"), &window_,
                0);
  }

  void ShowHistoryProblem(const QString& reason) override {
    window_.statusPart(0)->setText(
        QCoreApplication::translate("MainWindow", "笔记已保存，但历史版本未能保存：%1").arg(reason));
  }

  bool AskToRenameForeignNote(const QString& row, const QString& newName) override {
    constexpr int kYesNoQuestion = 4 | 0x20;
    return ReminderBox(QCoreApplication::translate("MainWindow",
                                                   "笔记“%1”的文件名不是本系统的编码，按这个名字无法读写它。\n\n"
                                                   "要把文件改名为“%2”再打开吗？选“否”则文件保持不变，也不打开。")
                           .arg(row, newName),
                       kYesNoQuestion, QCoreApplication::translate("MainWindow", "文件名编码"), &window_,
                       0) == kReminderYes;
  }

  void ReportRenameFailure(const QString& row, const QString& newName, const QString& reason) override {
    ReminderBox(QCoreApplication::translate("MainWindow", "无法把笔记“%1”改名为“%2”：%3\n\n文件保持不变，笔记未打开。")
                    .arg(row, newName, reason),
                0x10, QCoreApplication::translate("MainWindow", "改名失败"), &window_, 0);
  }

  void ReportUndecodableName(const QString& path) override {
    ReminderBox(QCoreApplication::translate("MainWindow",
                                            "无法打开“%1”：它的文件名不是本系统的编码，程序无法按这个名字读写它。")
                    .arg(QDir::toNativeSeparators(path)),
                0x10, QCoreApplication::translate("MainWindow", "文件名编码"), &window_, 0);
  }

  ChangedNoteChoice AskAboutChangedNote(const QString& path) override {
    const int answer = ReminderBox(QCoreApplication::translate("MainWindow",
                                                               "笔记“%1”在打开后被其他程序修改过。\n\n"
                                                               "是：用编辑框的内容覆盖它\n"
                                                               "否：放弃这次编辑，保留文件现在的内容\n"
                                                               "取消：留在这篇笔记，什么也不做")
                                       .arg(QDir::toNativeSeparators(path)),
                                   0x33, QCoreApplication::translate("MainWindow", "笔记已被修改"), &window_, 0);
    if (answer == kReminderYes) return ChangedNoteChoice::Overwrite;
    if (answer == kReminderNo) return ChangedNoteChoice::KeepTheirs;
    return ChangedNoteChoice::Stay;
  }

  void SettleBackgroundSave() override {
    if (window_.autosave()) window_.autosave()->Settle();
  }

  void NoteFileOpened(const QString& path) override { window_.openNoteWatch_->Watch(path); }

 private:
  // A warning whose Enter answers No: a hurried key press never overwrites the file.
  bool AskSafelyNo(const QString& text, const QString& title) {
    constexpr int kYesNoWarningNoByDefault = 4 | 0x30 | 0x100;
    return ReminderBox(text, kYesNoWarningNoByDefault, title, &window_, 0) == kReminderYes;
  }

  MainWindow& window_;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kavelin"));
  setObjectName(QStringLiteral("mainWindow"));
  resize(kDesignWidth, kDesignHeight);
  BuildControls();
  BuildMenus();
  noteView_ = std::make_unique<MainWindowNoteView>(*this);
  notes_ = std::make_unique<LocalNotes>(*noteView_);
  autosave_ = std::make_unique<NoteAutosave>(editor_, *notes_,
                                             [this] { return noteMode() == NoteMode::Local && !NoteLoading(); });
  connect(filler_, &DocumentFiller::turnDone, this, &MainWindow::ShowLoadingState);
  connect(filler_, &DocumentFiller::filled, this, [this] {
    // The last turn may have appended nothing, and a refusal told meanwhile gives way to the figures.
    UpdateStatusFromEditor();
    const std::optional<CaretPlace> place = std::exchange(caretOnceLoaded_, std::nullopt);
    if (place && place->path == notes_->currentPath()) PlaceCaretAt(place->line, place->column);
  });
  connect(autosave_.get(), &NoteAutosave::saveFailed, this, [this](const QString& path, const QString& reason) {
    statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "自动保存失败：") + reason);
    ReminderBox(SaveFailureMessage(path, reason), 0x10, QCoreApplication::translate("MainWindow", "保存失败"), this, 0);
  });
  connect(autosave_.get(), &NoteAutosave::changedBehind, this, [this] {
    statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "笔记已被其他程序修改，未自动保存"));
  });
  // Notes made or removed behind the window (`kavelin notes new`, a file manager, a restore) show up
  // in the list without a refresh.
  notesFolderWatch_ = new FolderChangeWatch(this);
  notesFolderWatch_->setObjectName(QStringLiteral("notesFolderWatch"));
  connect(notesFolderWatch_, &FolderChangeWatch::changed, this, [this] {
    RelistLocalNotes();
    ReloadNoteChangedBehind();  // a note replaced by a rename is a change of the folder too
  });
  // The open note written by another program is read again at once when the editor holds no edit;
  // the note store points the watch at every note it opens.
  openNoteWatch_ = new OpenNoteWatch(this);
  openNoteWatch_->setObjectName(QStringLiteral("openNoteWatch"));
  connect(openNoteWatch_, &OpenNoteWatch::changed, this, &MainWindow::ReloadNoteChangedBehind);
  hotkey_ = std::make_unique<GlobalHotkey>();
  connect(hotkey_.get(), &GlobalHotkey::activated, this, [this](int id) {
    if (id != 0 && id == hotkeyId()) ToggleHiddenByHotkey();
  });
  ConnectOwnItems();
  UpdateStatusFromEditor();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("centralArea"));
  setCentralWidget(central_);
  central_->installEventFilter(this);
  // The regex results list stays out of a screen reader's way while it is hidden.
  ExposeOnlyShownChildren(central_);

  noteList_ = new QTreeWidget(central_);
  noteList_->setObjectName(QStringLiteral("noteList"));
  noteList_->setAccessibleName(QCoreApplication::translate("MainWindow", "笔记列表"));
  noteList_->setHeader(new PlainHeaderView(noteList_));
  noteList_->setColumnCount(1);
  noteList_->setHeaderLabels({QCoreApplication::translate("MainWindow", "笔记列表")});
  noteList_->setRootIsDecorated(false);
  noteList_->setUniformRowHeights(true);  // fast with thousands of notes
  noteList_->setSelectionMode(QAbstractItemView::SingleSelection);
  noteList_->setContextMenuPolicy(Qt::CustomContextMenu);
  noteList_->header()->setStretchLastSection(false);
  noteList_->header()->setMinimumSectionSize(0);
  noteList_->setColumnWidth(0, kDesignListWidth);
  noteList_->setGeometry(0, 0, kDesignListWidth, height());

  editor_ = new QPlainTextEdit(central_);
  editor_->setObjectName(QStringLiteral("editor"));
  editor_->setAccessibleName(QCoreApplication::translate("MainWindow", "笔记内容"));
  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor_->document()->setDocumentMargin(8);
  // Qt counts the margin, a format of the empty document, as an edit: a start in cloud mode would ask
  // about keeping text nobody typed.
  editor_->document()->setModified(false);
  statusTracker_ = new EditorStatusTracker(editor_);
  findBar_ = new FindBar(editor_, central_);
  connect(findBar_, &FindBar::heightChanged, this, &MainWindow::LayoutMainWindow);

  resultsList_ = new QTreeView(central_);
  resultsList_->setObjectName(QStringLiteral("resultsList"));
  resultsList_->setAccessibleName(QCoreApplication::translate("MainWindow", "正则匹配结果"));
  resultsList_->setHeader(new PlainHeaderView(resultsList_));
  resultsList_->setRootIsDecorated(false);
  resultsList_->setContextMenuPolicy(Qt::CustomContextMenu);
  resultsList_->hide();

  statusBar()->setAccessibleName(QCoreApplication::translate("MainWindow", "状态条"));
  for (int part = 0; part < 2; ++part) {
    statusParts_[part] = new QLabel(this);
    statusParts_[part]->setObjectName(part == 0 ? QStringLiteral("statusPart0") : QStringLiteral("statusPart1"));
    // A label's text is its accessible name: what the part shows is read out, and this says what it is.
    statusParts_[part]->setAccessibleDescription(
        part == 0 ? QCoreApplication::translate("MainWindow", "状态条左栏：长度或笔记名")
                  : QCoreApplication::translate("MainWindow", "状态条右栏：光标所在行"));
    statusParts_[part]->setMinimumWidth(part == 0 ? 220 : 120);
    statusParts_[part]->setTextFormat(Qt::PlainText);  // no rich-text guess on every keystroke
    statusBar()->addWidget(statusParts_[part], part == 0 ? 0 : 1);
  }
  readOnlyNotice_ = new QLabel(this);
  readOnlyNotice_->setObjectName(QStringLiteral("readOnlyNotice"));
  readOnlyNotice_->setTextFormat(Qt::PlainText);
  statusBar()->addPermanentWidget(readOnlyNotice_);
  readOnlyNotice_->hide();
  loadingNotice_ = new QLabel(this);
  loadingNotice_->setObjectName(QStringLiteral("loadingNotice"));
  loadingNotice_->setTextFormat(Qt::PlainText);
  statusBar()->addPermanentWidget(loadingNotice_);
  loadingNotice_->hide();
  hotkeyNotice_ = new QLabel(this);
  hotkeyNotice_->setObjectName(QStringLiteral("hotkeyNotice"));
  hotkeyNotice_->setTextFormat(Qt::PlainText);
  statusBar()->addPermanentWidget(hotkeyNotice_);
  hotkeyNotice_->hide();
  filler_ = new DocumentFiller(editor_, this);

  musicTimer_ = new QTimer(this);
  musicTimer_->setObjectName(QStringLiteral("musicTimer"));
}

void MainWindow::BuildMenus() { menuTree_ = BuildMenuTree(menuBar(), this, MainMenuTable()); }

void MainWindow::ConnectOwnItems() {
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &MainWindow::UpdateStatusFromEditor);
  connect(editor_, &QPlainTextEdit::textChanged, this, &MainWindow::UpdateStatusFromEditor);
  connect(editor_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Menu(menus::kFunctions)->popup(editor_->viewport()->mapToGlobal(at)); });
  connect(noteList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const char* which = noteMode() == NoteMode::Cloud ? menus::kCloudList : menus::kLocalList;
    Menu(which)->popup(noteList_->viewport()->mapToGlobal(at));
  });
  connect(resultsList_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Menu(menus::kResults)->popup(resultsList_->viewport()->mapToGlobal(at)); });
  connect(noteList_, &QTreeWidget::itemSelectionChanged, this, &MainWindow::OnNoteSelectionChanged);

  connect(Item(items::kCopy), &QAction::triggered, editor_, &QPlainTextEdit::copy);
  connect(Item(items::kPaste), &QAction::triggered, editor_, &QPlainTextEdit::paste);
  connect(Item(items::kCut), &QAction::triggered, editor_, &QPlainTextEdit::cut);
  connect(Item(items::kUndo), &QAction::triggered, editor_, &QPlainTextEdit::undo);

  connect(Item(items::kLocalMode), &QAction::triggered, this, &MainWindow::ListLocalNotes);
  connect(Item(items::kCloudMode), &QAction::triggered, this, [this] {
    // Edits of the open local note are kept before the editor starts showing cloud notes; a note
    // that cannot be saved keeps the editor and the mode as they are.
    if (!SaveBeforeSwitch()) return SetModeTicks(mode_);
    EnterCloudMode();
  });

  connect(Item(items::kShowStatusBar), &QAction::triggered, this, [this](bool ticked) {
    statusBar()->setVisible(ticked);
    WriteSetting(settings::kStatusBarShown, BoolSetting(ticked));
  });
  connect(Item(items::kShowList), &QAction::triggered, this, [this](bool ticked) {
    noteList_->resize(ticked ? kShownListWidth : 0, noteList_->height());
    LayoutMainWindow();
  });
  connect(Item(items::kHideWindow), &QAction::triggered, this, [this] {
    ReminderBox(HideHotkeyHint(hideHotkey_), 0, QCoreApplication::translate("MainWindow", "提示"), this, 0);
  });

  connect(Item(items::kNewNote), &QAction::triggered, this, [this] {
    filling_ = true;
    notes_->NewNote();
    HighlightCurrentNoteRow();
    filling_ = false;
  });
  connect(Item(items::kOpenFile), &QAction::triggered, this, [this] {
    filling_ = true;
    notes_->OpenExternalFile();
    noteList_->clearSelection();  // the file opened is not one of the listed notes
    HighlightCurrentNoteRow();
    filling_ = false;
  });
  connect(Item(items::kDeleteNote), &QAction::triggered, this, [this] {
    const QString path = notes_->currentPath();
    filling_ = true;
    const QString problem = notes_->DeleteCurrentNote();
    HighlightCurrentNoteRow();
    filling_ = false;
    if (!problem.isEmpty())
      ReminderBox(
          QCoreApplication::translate("MainWindow", "无法把笔记移到回收站，笔记未删除：\n%1\n%2").arg(path, problem),
          kBoxError, QCoreApplication::translate("MainWindow", "提示"), this, 0);
  });
  connect(Item(items::kNotesFolder), &QAction::triggered, this, [this] { notes_->OpenNotesFolder(); });
  connect(Item(items::kNoteHistory), &QAction::triggered, this, &MainWindow::OpenNoteHistory);

  connect(Item(items::kClearAllData), &QAction::triggered, this, [this] { ClearAllData(this); });
  ConnectNoteKeys();
  ConnectFindItems();
}

void MainWindow::ConnectFindItems() {
  connect(Item(items::kFind), &QAction::triggered, findBar_, &FindBar::OpenForFind);
  connect(Item(items::kReplace), &QAction::triggered, findBar_, &FindBar::OpenForReplace);
  connect(Item(items::kFindNext), &QAction::triggered, findBar_, &FindBar::FindNext);
  connect(Item(items::kFindPrevious), &QAction::triggered, findBar_, &FindBar::FindPrevious);
}

// "保存笔记", "上一篇", "下一篇" and "退出" take the ways the mouse takes: the save of a note switch,
// a click on a row, the window's close button.
void MainWindow::ConnectNoteKeys() {
  connect(Item(items::kSaveNote), &QAction::triggered, this, [this] {
    // A cloud note is kept by sending it; the local file is not the place for it.
    if (noteMode() == NoteMode::Cloud) {
      statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "云端笔记请用“更新当前”或“上传笔记”保存"));
      return;
    }
    // A failed write tells the user, and the text stays in the editor. When the user let the edit go
    // for what another program wrote, the editor shows that now, as the note the user kept.
    if (SaveBeforeSwitch()) ReloadNoteChangedBehind();
  });
  connect(Item(items::kPreviousNote), &QAction::triggered, this, [this] { ChooseNeighbourNote(-1); });
  connect(Item(items::kNextNote), &QAction::triggered, this, [this] { ChooseNeighbourNote(1); });
  connect(Item(items::kQuit), &QAction::triggered, this, &QWidget::close);
}

void MainWindow::ChooseNeighbourNote(int step) {
  const int count = noteList_->topLevelItemCount();
  if (count == 0) return;
  // With no row chosen (a file opened from elsewhere, a cloud list just filled), the list is entered
  // from its near end.
  QTreeWidgetItem* current = noteList_->currentItem();
  const bool chosen = current && current->isSelected();
  const int row = chosen ? noteList_->indexOfTopLevelItem(current) + step : (step > 0 ? 0 : count - 1);
  if (row < 0 || row >= count) return;
  // Choosing the row runs what a click runs: the open note is saved first, and stays when it cannot be.
  QTreeWidgetItem* target = noteList_->topLevelItem(row);
  noteList_->setCurrentItem(target);
  noteList_->scrollToItem(target);
}

QLabel* MainWindow::statusPart(int part) const { return part == 0 || part == 1 ? statusParts_[part] : nullptr; }

QAction* MainWindow::Item(std::string_view name) const {
  auto it = menuTree_.items.find(name);
  return it == menuTree_.items.end() ? nullptr : it->second;
}

QMenu* MainWindow::Menu(std::string_view name) const {
  auto it = menuTree_.menus.find(name);
  return it == menuTree_.menus.end() ? nullptr : it->second;
}

QString MainWindow::EditorText() const { return WithCrLf(editor_->toPlainText()); }

QString MainWindow::SelectedEditorText() const {
  // A selection holds U+2029 where the text has line breaks.
  QString text = editor_->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return WithCrLf(text);
}

void MainWindow::SetEditorText(const QString& text) {
  // A command's text made from half a note would take the other half with it once saved.
  if (NoteLoading()) {
    statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "笔记还在载入，请稍候再试"));
    return;
  }
  // No save could write the text: the note would stay edited and the editor could not be left.
  if (noteFileReadOnly_) {
    statusParts_[0]->setText(ReadOnlyNoteReason());
    return;
  }
  // Through the document's own undo stack, like typing: setPlainText would forget the old text.
  QTextCursor cursor(editor_->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(WithLf(text));
  cursor.endEditBlock();
}

NoteMode MainWindow::noteMode() const { return mode_; }

void MainWindow::SetNoteReadOnly(bool readOnly) {
  noteReadOnly_ = readOnly;
  // Told once a large note is read, which may be after its last piece went in.
  ShowLoadingState();
  ShowReadOnlyNotice();
}

void MainWindow::SetNoteFileReadOnly(bool readOnly) {
  noteFileReadOnly_ = readOnly;
  ShowLoadingState();
  ShowReadOnlyNotice();
}

// A read-only file is said first: unlike a note that is not text, no answer of the user's makes it
// writable.
void MainWindow::ShowReadOnlyNotice() {
  readOnlyNotice_->setText(noteFileReadOnly_
                               ? ReadOnlyNoteReason()
                               : QCoreApplication::translate("MainWindow", "只读：此文件不是纯文本，保存会改变它"));
  readOnlyNotice_->setVisible(noteReadOnly_ || noteFileReadOnly_);
}

bool MainWindow::NoteLoading() const { return notes_->reading() || filler_->filling(); }

void MainWindow::BeginNoteLoading(std::shared_ptr<NotePieceQueue> pieces) {
  filler_->Fill(std::move(pieces));
  ShowLoadingState();
}

void MainWindow::StopNoteLoading() {
  notes_->CancelReading();
  filler_->Cancel();
  ShowLoadingState();
}

// The editor takes typing again once the whole note is in (unless the note itself is read-only).
void MainWindow::ShowLoadingState() {
  const bool loading = NoteLoading();
  editor_->setReadOnly(noteReadOnly_ || noteFileReadOnly_ || loading);
  loadingNotice_->setVisible(loading);
  if (loading)
    loadingNotice_->setText(QCoreApplication::translate("MainWindow", "正在载入笔记… %1%").arg(filler_->percentDone()));
}

QString MainWindow::currentNotePath() const { return notes_->currentPath(); }

void MainWindow::SaveCurrentNote() {
  // A restart follows at once: there is no time to ask about text typed into a cloud note.
  if (noteMode() != NoteMode::Local) return PutCloudEditsAside();
  if (!notes_->SaveSnapshot()) notes_->SaveSnapshot(SaveMode::Unattended);
}

bool MainWindow::SaveBeforeSwitch() {
  autosave_->Settle();
  return noteMode() != NoteMode::Local || notes_->SaveSnapshot();
}

void MainWindow::SetModeTicks(NoteMode mode) {
  mode_ = mode;
  Item(items::kLocalMode)->setChecked(mode == NoteMode::Local);
  Item(items::kCloudMode)->setChecked(mode == NoteMode::Cloud);
  // The list's context menu of the other mode never pops up; its shortcuts (F5, Ctrl+N, Ctrl+O) must
  // not act either: a local "新建文件" in cloud mode would save the cloud note's text into a local file.
  for (QAction* item : Menu(menus::kLocalList)->actions()) item->setEnabled(mode == NoteMode::Local);
  for (QAction* item : Menu(menus::kCloudList)->actions()) item->setEnabled(mode == NoteMode::Cloud);
}

void MainWindow::ListLocalNotes() {
  // Choosing "本地模式" again keeps the edits of the open note; coming from cloud mode the editor
  // holds a cloud note's text, which never goes into a local file, but may go to the cloud first.
  if (noteMode() == NoteMode::Cloud && !KeepOrDropCloudEdits()) {
    SetModeTicks(NoteMode::Cloud);  // the click flipped the ticks already
    return;
  }
  if (!SaveBeforeSwitch()) return SetModeTicks(mode_);
  EnterLocalMode();
}

bool MainWindow::OpenNoteFile(const QString& path) {
  if (noteMode() == NoteMode::Cloud) {
    Item(items::kLocalMode)->trigger();
    if (noteMode() == NoteMode::Cloud) return false;
  }
  filling_ = true;
  const bool opened = notes_->OpenFile(path);
  if (opened) noteList_->clearSelection();  // the file opened is not one of the listed notes
  HighlightCurrentNoteRow();
  filling_ = false;
  return opened;
}

void MainWindow::EnterLocalMode() {
  shownCloudNoteId_.reset();
  SetModeTicks(NoteMode::Local);
  StoreSetting(settings::kNoteMode, QStringLiteral("0"));
  filling_ = true;
  notes_->ListLocalNotes();
  HighlightCurrentNoteRow();
  filling_ = false;
  notesFolderWatch_->Watch(LocalNotesFolder());
  emit noteModeChanged(NoteMode::Local);
}

void MainWindow::RelistLocalNotes() {
  if (noteMode() != NoteMode::Local) return;
  // The user's place stays: the list scrolled as it was, the open note's row marked, the editor and
  // its edits untouched.
  const int scrolled = noteList_->verticalScrollBar()->value();
  filling_ = true;
  if (notes_->RelistLocalNotes()) {
    if (QTreeWidgetItem* row = LocalNoteRow(notes_->currentPath())) noteList_->setCurrentItem(row);
    noteList_->verticalScrollBar()->setValue(scrolled);
  }
  filling_ = false;
}

// Marks the row of the open note, as if the user had chosen it (nothing is saved or opened).
void MainWindow::HighlightCurrentNoteRow() {
  if (QTreeWidgetItem* row = LocalNoteRow(notes_->currentPath())) {
    noteList_->setCurrentItem(row);
    noteList_->scrollToItem(row);
  }
}

QTreeWidgetItem* MainWindow::LocalNoteRow(const QString& path) const {
  const QString folder = FolderPartOfPath(path);
  const QString name = path.mid(folder.size());
  if (name.isEmpty()) return nullptr;
  for (QTreeWidgetItem* row : noteList_->findItems(name, Qt::MatchExactly))
    if (NoteRowOf(*row).key == folder) return row;
  return nullptr;
}

bool MainWindow::OpenLocalNoteAt(const QString& path, int line, int column) {
  if (noteMode() == NoteMode::Cloud) {
    ListLocalNotes();
    if (noteMode() == NoteMode::Cloud) return false;  // the user stayed with the cloud note
  }
  if (notes_->currentPath() != path) {
    QTreeWidgetItem* row = LocalNoteRow(path);
    if (!row) {
      // A note made after the list was filled: the list is read again (the open note saved first).
      if (!SaveBeforeSwitch()) return false;
      EnterLocalMode();
      row = LocalNoteRow(path);
    }
    if (!row) return false;
    // Choosing the row runs what a click runs: the open note is saved first, and stays when it cannot be.
    noteList_->setCurrentItem(row);
    noteList_->scrollToItem(row);
    if (notes_->currentPath() != path) return false;
  }
  caretOnceLoaded_.reset();
  if (NoteLoading())
    caretOnceLoaded_ = CaretPlace{path, line, column};
  else
    PlaceCaretAt(line, column);
  editor_->setFocus();
  return true;
}

void MainWindow::PlaceCaretAt(int line, int column) {
  const QTextBlock block = editor_->document()->findBlockByNumber(std::max(line, 1) - 1);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
  editor_->setTextCursor(cursor);
  editor_->centerCursor();
}

void MainWindow::EnterCloudMode() {
  // Choosing "云端模式" again keeps the cloud note the editor shows.
  if (mode_ != NoteMode::Cloud) shownCloudNoteId_.reset();
  // Half a local note is no text to keep in cloud mode.
  if (NoteLoading()) {
    StopNoteLoading();
    editor_->setPlainText(QString());
    editor_->document()->setModified(false);
  }
  SetModeTicks(NoteMode::Cloud);
  notesFolderWatch_->Stop();   // the list holds cloud notes now
  openNoteWatch_->Stop();      // and the editor a cloud note
  SetNoteReadOnly(false);      // cloud notes are text the service sends; the local note's guard does not apply
  SetNoteFileReadOnly(false);  // nor its file's mode
  StoreSetting(settings::kNoteMode, QStringLiteral("1"));
  filling_ = true;
  noteList_->clear();  // the local rows are no cloud notes
  filling_ = false;
  emit noteModeChanged(NoteMode::Cloud);
  if (hooks_.enterCloudMode) hooks_.enterCloudMode();
}

void MainWindow::UpdateStatusFromEditor() {
  // Each keystroke reports a text change and a caret move; a part is written only when its figure
  // changed or someone else wrote to it since (the note name, a download message).
  const EditorStatus status = statusTracker_->Current();
  auto show = [this](int part, int figure, const QString& prefix) {
    QLabel* label = statusParts_[part];
    if (shownFigure_[part] == figure && label->text().constData() == shownText_[part].constData()) return;
    shownFigure_[part] = figure;
    shownText_[part] = prefix + QString::number(figure);
    label->setText(shownText_[part]);
  };
  show(0, status.length, QCoreApplication::translate("MainWindow", "长度："));
  show(1, status.line, QCoreApplication::translate("MainWindow", "行："));
}

void MainWindow::OnNoteSelectionChanged() {
  if (filling_) return;
  const QList<QTreeWidgetItem*> selected = noteList_->selectedItems();
  QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
  if (!row) {
    // A click on empty space (or the list being refilled) chooses nothing: the open note stays, and
    // in local mode its row is marked again.
    if (noteMode() == NoteMode::Local) {
      filling_ = true;
      HighlightCurrentNoteRow();
      filling_ = false;
    }
    return;
  }
  if (noteMode() == NoteMode::Cloud) {
    // Read the row first: keeping the edits refreshes the list, which deletes its rows.
    const NoteRowFields note = NoteRowOf(*row);
    if (!KeepOrDropCloudEdits()) {
      ReselectShownCloudNote();
      return;
    }
    ShowCloudNote(note.key, note.text);
    return;
  }
  const NoteRowFields note = NoteRowOf(*row);
  // Opening a note whose file was renamed on the way lists the rows again, this one among them.
  filling_ = true;
  // Not opened (the open note could not be saved, or the chosen one stays unopened): the open note
  // stays, and so does its row.
  if (!notes_->SelectNote(note.key, note.name)) noteList_->clearSelection();
  HighlightCurrentNoteRow();
  filling_ = false;
}

// A cloud note is loaded, not edited: the editor starts over with it, unedited.
void MainWindow::ShowCloudNote(const QString& id, const QString& text) {
  StopNoteLoading();
  editor_->setPlainText(WithLf(text));
  editor_->document()->setModified(false);
  shownCloudNoteId_ = id;
}

// Text typed in cloud mode since the shown cloud note came up is never dropped unasked: Yes keeps it
// in the cloud ("更新当前" of the shown note, or "上传笔记" when none was shown), No drops it, Cancel
// stays, and so does a Yes the service did not take. True when the editor may move on.
bool MainWindow::KeepOrDropCloudEdits() {
  if (noteMode() != NoteMode::Cloud || !editor_->document()->isModified()) return true;
  const bool noteShown = shownCloudNoteId_.has_value();
  const QString question =
      noteShown
          ? QCoreApplication::translate(
                "MainWindow", "当前云端笔记已修改，是否先更新到云端？\n\n是：更新当前　否：放弃修改　取消：返回编辑")
          : QCoreApplication::translate(
                "MainWindow",
                "编辑框中的文字还未上传，是否先上传为新的云端笔记？\n\n是：上传笔记　否：放弃这些文字　取消：返回编辑");
  const int answer =
      ReminderBox(question, kBoxYesNoCancel | kBoxQuestion, QCoreApplication::translate("MainWindow", "提示"), this, 0);
  if (answer == kReminderNo) return true;
  if (answer != kReminderYes) return false;  // Cancel, or the box was closed
  filling_ = true;                           // the refresh that follows clears the list: that chooses nothing
  const bool kept =
      !hooks_.keepCloudEdits || hooks_.keepCloudEdits(EditorText(), noteShown ? *shownCloudNoteId_ : QString());
  filling_ = false;
  if (!kept) return false;  // the service did not keep it: the text stays, as after Cancel
  editor_->document()->setModified(false);
  return true;
}

// Text typed into a cloud note goes to a recovery copy, which the next start names.
void MainWindow::PutCloudEditsAside() {
  if (SavingNotesStopped() || noteMode() != NoteMode::Cloud || !editor_->document()->isModified()) return;
  const QString copy = WriteRecoveryCopy(QStringLiteral("云端笔记"), EncodeNoteText(editor_->toPlainText()));
  if (copy.isEmpty()) return;
  RememberRecoveryCopy(copy);
  editor_->document()->setModified(false);  // put aside once, not again at the next closing step
}

void MainWindow::CloudTextKept(bool asNewNote) {
  if (noteMode() != NoteMode::Cloud) return;
  editor_->document()->setModified(false);
  if (asNewNote) shownCloudNoteId_.reset();
}

// After Cancel, and when the list is filled again, the list marks the note the editor still shows
// (none when its row is gone).
void MainWindow::ReselectShownCloudNote() {
  if (noteMode() != NoteMode::Cloud) return;
  filling_ = true;
  QTreeWidgetItem* shown = nullptr;
  if (shownCloudNoteId_) {
    for (int i = 0; i < noteList_->topLevelItemCount() && !shown; ++i)
      if (NoteRowOf(*noteList_->topLevelItem(i)).key == *shownCloudNoteId_) shown = noteList_->topLevelItem(i);
  }
  if (shown)
    noteList_->setCurrentItem(shown);
  else
    noteList_->clearSelection();
  filling_ = false;
}

void MainWindow::RunStartup() {
  // 1. The stored skin.
  if (hooks_.applySkin) hooks_.applySkin(ReadNumberSetting(settings::kSkinIndex));
  // 2. Files dropped on the editor.
  if (hooks_.bindEditorDropTarget) hooks_.bindEditorDropTarget(editor_);
  // 3. The editor font is the editor's own; the appearance applies its colour.
  // 4. Folders.
  EnsureFolder(LocalNotesFolder());
  EnsureFolder(BackupFolder());
  // 5. The note open when the program last closed.
  notes_->setCurrentPath(ReadSetting(settings::kCurrentNotePath));
  // 6. The note mode.
  if (ReadSetting(settings::kNoteMode) == QLatin1String("1"))
    EnterCloudMode();
  else
    EnterLocalMode();
  // 7, 8. The background window, shown exactly when "背景窗口" is ticked.
  if (hooks_.createBackgroundWindow) backgroundWindow_ = hooks_.createBackgroundWindow(this);
  const bool backgroundShown = ReadFlagSetting(settings::kBackgroundShown);
  Item(items::kShowBackground)->setChecked(backgroundShown);
  if (backgroundWindow_) backgroundWindow_->setVisible(backgroundShown);
  // 9. The status bar.
  const bool statusShown = ReadFlagSetting(settings::kStatusBarShown);
  Item(items::kShowStatusBar)->setChecked(statusShown);
  statusBar()->setVisible(statusShown);
  // 10. The size of the last session; a size that is no size keeps the design size. A size the
  // screen cannot hold (a screen since replaced by a smaller one, a hand-edited value) is cut to the
  // screen, so every edge stays within reach; a window placed already is moved onto the screen.
  const QSize stored(ReadNumberSetting(settings::kWindowWidth), ReadNumberSetting(settings::kWindowHeight));
  const QRect fitted = WindowInsideScreens(pos(), stored, AvailableScreenAreas(), FrameAllowance(*this));
  resize(fitted.size());
  if (testAttribute(Qt::WA_Moved)) move(fitted.topLeft());
  // 11, 12. Colours, header, border; transparency.
  if (hooks_.applyStoredColours) hooks_.applyStoredColours();
  if (hooks_.applyTransparency) hooks_.applyTransparency(this);
  // 13. The hide hotkey (Shift+Q unless another is stored) hides and shows everything; identifier 0
  // when the key cannot be grabbed. A key a menu item already answers to would never reach it.
  QKeyCombination hideKey = ReadHideHotkey();
  if (!MenuItemWithShortcut(*menuBar(), hideKey).isEmpty()) hideKey = DefaultHideHotkey();
  GrabHideHotkey(hideKey);
  // 14.
  LayoutMainWindow();
  DockSideWindows();
  // 15.
  if (hooks_.checkForUpdate) hooks_.checkForUpdate();
  AnnounceRecoveryCopy();
}

// An edit the last unattended close could not save was put aside; say where, once.
void MainWindow::AnnounceRecoveryCopy() {
  const QString copy = TakeRememberedRecoveryCopy();
  if (!copy.isEmpty())
    ReminderBox(RecoveryCopyMessage(copy), 0x40, QCoreApplication::translate("MainWindow", "提示"), this, 0);
}

int MainWindow::hotkeyId() const { return hotkey_ ? hotkey_->id() : 0; }

HotkeyGrab MainWindow::GrabHideHotkey(QKeyCombination key) {
  hideHotkey_ = key;
  if (hotkey_->Register(key) != 0) {
    hotkeyNotice_->hide();
    return HotkeyGrab::Grabbed;
  }
  const bool possible = GlobalHotkey::GrabsPossible();
  hotkeyNotice_->setText(HideHotkeyUnavailableNotice(key, possible));
  hotkeyNotice_->show();
  return possible ? HotkeyGrab::Taken : HotkeyGrab::NotPossible;
}

void MainWindow::ToggleHiddenByHotkey() {
  backgroundAwaitsRestore_ = false;
  setVisible(!isVisible());
  if (backgroundWindow_) backgroundWindow_->setVisible(isVisible());
}

void MainWindow::LayoutMainWindow() {
  const int width = central_->width();
  const int height = central_->height();
  const int listWidth = noteList_->width();
  noteList_->setGeometry(0, 0, listWidth, height);
  // The find bar, when open, takes the bottom of the editor's column.
  const int editorWidth = std::max(0, width - listWidth);
  const int barHeight = findBar_->isHidden() ? 0 : std::min(height, findBar_->sizeHint().height());
  editor_->setGeometry(listWidth, 0, editorWidth, height - barHeight);
  if (barHeight > 0) findBar_->setGeometry(listWidth, height - barHeight, editorWidth, barHeight);
  if (backgroundWindow_ && Item(items::kShowBackground)->isChecked()) backgroundWindow_->resize(size());
}

void MainWindow::DockSideWindows() {
  if (translationWindow_) {
    // Frame sizes: the side window is as tall as this window's client area plus its own frame.
    const QRect sideFrame = translationWindow_->frameGeometry();
    const int frameHeight = sideFrame.height() - translationWindow_->height();
    const QRect available = screen() ? screen()->availableGeometry() : frameGeometry();
    const QRect docked = DockedSideWindow(frameGeometry(), QSize(sideFrame.width(), height() + frameHeight), available);
    translationWindow_->move(docked.topLeft());
    translationWindow_->resize(translationWindow_->width(), docked.height() - frameHeight);
  }
  if (backgroundWindow_) backgroundWindow_->move(geometry().topLeft());
}

TranslationWindow* MainWindow::OpenTranslationWindow() {
  if (!translationWindow_) {
    translationWindow_ = new TranslationWindow(editor_, this);
    if (hooks_.applyTransparency) hooks_.applyTransparency(translationWindow_);
  }
  DockSideWindows();
  translationWindow_->show();
  return translationWindow_;
}

bool MainWindow::RunClosingSteps(ClosingMode mode) {
  if (closingDone_) return true;
  // The note first: when it cannot be saved and the user stays, nothing else has closed yet.
  if (!SaveNoteOnTheWayOut(mode)) return false;
  closingDone_ = true;
  if (hooks_.closing) hooks_.closing();
  // The note is not saved a second time: an edit that went to a recovery copy would go to another one,
  // and the user would be asked again whether to quit.
  StoreWindowState();
  return true;
}

bool MainWindow::SaveNoteOnTheWayOut(ClosingMode mode) {
  // Once "重置清空", a restore or a restart began, nothing goes back into the data folder.
  if (SavingNotesStopped()) return true;
  if (notes_->currentPath().isEmpty()) notes_->setCurrentPath(TempNotePath());
  // In cloud mode the editor holds a cloud note, which is never written into the local file; text
  // typed into it is asked about as when the note is left, or put aside when nobody can be asked.
  if (noteMode() != NoteMode::Local) {
    if (mode == ClosingMode::Interactive) return KeepOrDropCloudEdits();
    PutCloudEditsAside();
    return true;
  }
  autosave_->Settle();
  // Unattended, nobody can be asked: an edit that cannot be saved goes to a recovery copy.
  if (mode == ClosingMode::Unattended) {
    notes_->SaveSnapshot(SaveMode::Unattended);
    return true;
  }
  if (notes_->SaveSnapshot()) return true;
  const bool quit =
      AskYesNo(QCoreApplication::translate(
                   "MainWindow", "笔记“%1”未能保存。\n仍要退出吗？编辑的内容将另存为恢复副本，下次启动时会告诉您位置。")
                   .arg(QDir::toNativeSeparators(notes_->SavePath())),
               QCoreApplication::translate("MainWindow", "保存失败"), this);
  if (!quit) return false;
  notes_->SaveSnapshot(SaveMode::Unattended);
  return true;
}

// The note and the window's state, as the next start finds them.
bool MainWindow::SaveOnTheWayOut(ClosingMode mode) {
  if (!SaveNoteOnTheWayOut(mode)) return false;
  StoreWindowState();
  return true;
}

void MainWindow::StoreWindowState() {
  // Once saving was stopped for good, the settings are not written either: they would bring back the
  // data folder that was just moved away.
  if (SavingNotesStopped()) return;
  // A path the settings file cannot hold is not stored: the next start opens no note.
  const QString path = notes_->currentPath();
  StoreSetting(settings::kCurrentNotePath, GbkCanHold(path) ? path : QString());
  StoreSetting(settings::kWindowHeight, QString::number(height()));
  StoreSetting(settings::kWindowWidth, QString::number(width()));
}

void MainWindow::CloseUnattended() {
  RunClosingSteps(ClosingMode::Unattended);
  close();
}

void MainWindow::SaveForSessionEnd() { SaveOnTheWayOut(ClosingMode::Unattended); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!RunClosingSteps(ClosingMode::Interactive)) return event->ignore();
  if (translationWindow_) translationWindow_->close();
  if (backgroundWindow_) backgroundWindow_->hide();
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutMainWindow();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  DockSideWindows();
}

void MainWindow::OpenNoteHistory() {
  if (historyWindow_) historyWindow_->close();
  const QString path = notes_->currentPath();
  const QString folder = noteMode() == NoteMode::Local ? HistoryFolderOfNotePath(path) : QString();
  if (folder.isEmpty()) {
    statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "只有本地笔记目录里的笔记有历史版本"));
    return;
  }
  // A save still running in the background may be about to keep a version.
  autosave_->Settle();
  auto* window = new NoteHistoryWindow(NoteTitleOfPath(path), ListNoteVersions(folder), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &NoteHistoryWindow::versionChosen, this, [this, path](const QString& text) {
    // The editor went to another note while the window was open: that note must not take the text.
    if (noteMode() != NoteMode::Local || notes_->currentPath() != path) {
      statusParts_[0]->setText(QCoreApplication::translate("MainWindow", "编辑框已换了笔记，历史版本未恢复"));
      return;
    }
    SetEditorText(text);
  });
  historyWindow_ = window;
  BringToFront(window);
}

NoteHistoryWindow* MainWindow::noteHistoryWindow() const { return historyWindow_; }

void MainWindow::ReloadNoteChangedBehind() {
  // An edit of its own is not dropped here: the next save asks what to do with the other change.
  if (noteMode() != NoteMode::Local || NoteLoading() || editor_->document()->isModified()) return;
  // A box or dialog waiting for an answer runs its own event loop, maybe in the middle of opening or
  // saving this very note; the window's activation once it closes reads the note again.
  if (QApplication::activeModalWidget()) return;
  autosave_->Settle();
  // A note made read-only or writable again (chmod) is opened again as it now is.
  if (!notes_->ChangedBehind() && !notes_->ReadOnlyChangedBehind()) return;
  const QTextCursor before = editor_->textCursor();
  const int caret = before.position();
  const CaretPlace place{notes_->currentPath(), before.blockNumber() + 1, before.positionInBlock()};
  const int scrolled = editor_->verticalScrollBar()->value();
  notes_->OpenCurrentNote();
  if (NoteLoading()) {
    // A large note comes in pieces: the caret goes back to its line once the note is in.
    caretOnceLoaded_ = place;
    return;
  }
  QTextCursor cursor = editor_->textCursor();
  cursor.setPosition(std::min(caret, editor_->document()->characterCount() - 1));
  editor_->setTextCursor(cursor);
  // The user was reading there: the view does not jump to the caret or to the top.
  editor_->verticalScrollBar()->setValue(scrolled);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepBackgroundWithMinimised();
  if (event->type() != QEvent::ActivationChange) return;
  // Leaving the window is a natural moment to keep what was typed; coming back, to take what another
  // program (the notes command, an editor) wrote to the open note meanwhile. A box of this program's
  // own takes the focus in the middle of a save (its failure, a question about the note): saving
  // again behind it would only fail again and stack the same failure on top.
  if (isActiveWindow())
    ReloadNoteChangedBehind();
  else if (!QApplication::activeModalWidget())
    autosave_->SaveNow();
}

// The background window lies below every other window, so left alone it would stay on the desktop
// where the minimised window was.
void MainWindow::KeepBackgroundWithMinimised() {
  if (!backgroundWindow_) return;
  if (isMinimized()) {
    if (!backgroundWindow_->isVisible()) return;
    backgroundWindow_->hide();
    backgroundAwaitsRestore_ = true;
  } else if (std::exchange(backgroundAwaitsRestore_, false)) {
    backgroundWindow_->show();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == central_ && event->type() == QEvent::Resize) LayoutMainWindow();
  return QMainWindow::eventFilter(watched, event);
}
