#pragma once

#include <string>

// Object names of the main window's menus and menu items. The menu table gives each its caption;
// the wiring finds an item by its name (MainWindow::Item), so a caption is written once and may be
// translated without touching the wiring.
namespace menus {

inline constexpr char kTheme[] = "themeMenu";                    // "主题"
inline constexpr char kPickSkin[] = "pickSkinMenu";              // "选择主题"
inline constexpr char kLook[] = "lookMenu";                      // "界面"
inline constexpr char kColours[] = "coloursMenu";                // "配色设置"
inline constexpr char kFunctions[] = "functionsMenu";            // "功能", also the editor's context menu
inline constexpr char kMode[] = "modeMenu";                      // "切换模式"
inline constexpr char kListContextMenus[] = "listContextMenus";  // "列表框右键", not in the menu bar
inline constexpr char kCloudList[] = "cloudListMenu";            // "云端右键"
inline constexpr char kLocalList[] = "localListMenu";            // "本地右键"
inline constexpr char kMusic[] = "musicMenu";                    // "云音乐"
inline constexpr char kCharts[] = "chartsMenu";                  // "切换榜单"
inline constexpr char kExtras[] = "extrasMenu";                  // "扩展"
inline constexpr char kResults[] = "resultsMenu";                // "正则右键", not in the menu bar

}  // namespace menus

namespace items {

// "主题"
inline constexpr char kNextSkin[] = "nextSkin";  // "主题切换"
// "主题1" … one item per built-in skin.
inline std::string SkinItem(int index) { return "skin" + std::to_string(index); }

// "界面"
inline constexpr char kTransparency[] = "transparency";
inline constexpr char kShowList[] = "showList";  // "列表显隐", ticked
inline constexpr char kListTextColour[] = "listTextColour";
inline constexpr char kListBackgroundColour[] = "listBackgroundColour";
inline constexpr char kEditorBackgroundColour[] = "editorBackgroundColour";
inline constexpr char kEditorTextColour[] = "editorTextColour";
inline constexpr char kShowStatusBar[] = "showStatusBar";    // "状态条", checkable
inline constexpr char kShowBackground[] = "showBackground";  // "背景窗口", checkable
inline constexpr char kHideHeader[] = "hideHeader";          // "表头隐藏", checkable
inline constexpr char kHideBorder[] = "hideBorder";          // "边框隐藏", checkable
inline constexpr char kHideWindow[] = "hideWindow";          // "界面隐藏"

// "功能"
inline constexpr char kCopy[] = "copy";
inline constexpr char kPaste[] = "paste";
inline constexpr char kCut[] = "cut";
inline constexpr char kUndo[] = "undo";
inline constexpr char kRegexTester[] = "regexTester";
inline constexpr char kTranslateSelection[] = "translateSelection";
inline constexpr char kUpdateCloudNote[] = "updateCloudNote";  // "更新当前"
inline constexpr char kUploadNote[] = "uploadNote";
inline constexpr char kFind[] = "find";                  // "查找", opens the find bar
inline constexpr char kReplace[] = "replace";            // "替换", the find bar with its replace row
inline constexpr char kFindNext[] = "findNext";          // "查找下一个"
inline constexpr char kFindPrevious[] = "findPrevious";  // "查找上一个"
inline constexpr char kSaveNote[] = "saveNote";
inline constexpr char kPreviousNote[] = "previousNote";
inline constexpr char kNextNote[] = "nextNote";
inline constexpr char kSearchNotes[] = "searchNotes";  // "全文搜索"
inline constexpr char kQuit[] = "quit";

// "切换模式", both checkable: the live note mode.
inline constexpr char kLocalMode[] = "localMode";
inline constexpr char kCloudMode[] = "cloudMode";

// The note list's context menus.
inline constexpr char kRefreshList[] = "refreshList";
inline constexpr char kDeleteCloudNote[] = "deleteCloudNote";  // "删除笔记"
inline constexpr char kNewNote[] = "newNote";                  // "新建文件"
inline constexpr char kOpenFile[] = "openFile";
inline constexpr char kDeleteNote[] = "deleteNote";  // "删除文件"
inline constexpr char kNotesFolder[] = "notesFolder";
inline constexpr char kNoteHistory[] = "noteHistory";  // "历史版本"

// "云音乐"
inline constexpr char kRandomSong[] = "randomSong";
inline constexpr char kSkipForward[] = "skipForward";  // "快进20秒"
inline constexpr char kStopPlayback[] = "stopPlayback";
inline constexpr char kPausePlayback[] = "pausePlayback";  // checkable
inline constexpr char kAutoLoop[] = "autoLoop";            // checkable
inline constexpr char kDownloadSong[] = "downloadSong";
// "切换榜单", checkable, in the order of the player's chart names.
inline constexpr char kHotChart[] = "hotChart";
inline constexpr char kRisingChart[] = "risingChart";
inline constexpr char kOriginalChart[] = "originalChart";
inline constexpr char kNewChart[] = "newChart";
inline constexpr const char* kChartItems[] = {kHotChart, kRisingChart, kOriginalChart, kNewChart};

// "扩展"
inline constexpr char kRequestTool[] = "requestTool";  // "网址载入"
inline constexpr char kMailbox[] = "mailbox";          // "打开邮箱"
inline constexpr char kFormatJson[] = "formatJson";    // "json解析"
inline constexpr char kBackupData[] = "backupData";
inline constexpr char kRestoreData[] = "restoreData";
inline constexpr char kClearAllData[] = "clearAllData";  // "重置清空"
inline constexpr char kBackupOther[] = "backupOther";
inline constexpr char kHotkeySettings[] = "hotkeySettings";  // "快捷键设置"

// "正则右键"
inline constexpr char kCopyResultRow[] = "copyResultRow";
inline constexpr char kCopyAllResults[] = "copyAllResults";

}  // namespace items
