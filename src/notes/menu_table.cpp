/*
 * Keeps the menu tree as a static array of rows in display order, and turns those rows into
 * MenuEntry values when asked. MainMenuTable walks kRows once. Each ordinary row goes through
 * EntryOf, which fills in the names, the translated caption, the portable-text shortcut and the
 * tick. The single SkinItems row becomes one item per skin, numbered from 1. Captions are
 * translated while the table is built, so the translators installed at that moment decide the
 * text. Each menu comes before the rows that name it as parent, and the tree builder relies on
 * that order.
 */
#include "notes/menu_table.h"

#include "appearance/skins.h"
#include "notes/menu_names.h"

#include <QCoreApplication>

namespace {

// A row as written below. SkinItems stands for one item per built-in skin, its caption taking the
// skin's number, so a skin added to the list gets its item without a change here.
enum class RowKind { Menu, ContextMenu, Item, Separator, SkinItems };

// Filled by the brace lists in kRows. A row that stops after the caption has no shortcut and
// MenuTick::None, so a row needs all six values only to set a tick.
struct Row {
  RowKind kind;
  const char* name;     // object name (none for separators and the skin items)
  const char* parent;   // nullptr: the menu bar
  const char* caption;  // source text of the context "Menus"
  const char* shortcut = nullptr;
  MenuTick tick = MenuTick::None;
};

// One-letter aliases keep each row of kRows on a single line. kOff and kOn make an item checkable,
// starting unchecked or checked.
constexpr RowKind M = RowKind::Menu;
constexpr RowKind C = RowKind::ContextMenu;
constexpr RowKind I = RowKind::Item;
constexpr RowKind S = RowKind::Separator;
constexpr MenuTick kOff = MenuTick::Unticked;
constexpr MenuTick kOn = MenuTick::Ticked;

using namespace items;
using namespace menus;

// clang-format off
const Row kRows[] = {
    {M, kTheme, nullptr, QT_TRANSLATE_NOOP("Menus", "主题")},
    {I, kNextSkin, kTheme, QT_TRANSLATE_NOOP("Menus", "主题切换")},
    {M, kPickSkin, kTheme, QT_TRANSLATE_NOOP("Menus", "选择主题")},
    {RowKind::SkinItems, nullptr, kPickSkin, QT_TRANSLATE_NOOP("Menus", "主题%1")},

    {M, kLook, nullptr, QT_TRANSLATE_NOOP("Menus", "界面")},
    {I, kTransparency, kLook, QT_TRANSLATE_NOOP("Menus", "透明度")},
    {I, kShowList, kLook, QT_TRANSLATE_NOOP("Menus", "列表显隐"), nullptr, kOn},
    {M, kColours, kLook, QT_TRANSLATE_NOOP("Menus", "配色设置")},
    {I, kListTextColour, kColours, QT_TRANSLATE_NOOP("Menus", "列表文字")},
    {I, kListBackgroundColour, kColours, QT_TRANSLATE_NOOP("Menus", "列表背景")},
    {I, kEditorBackgroundColour, kColours, QT_TRANSLATE_NOOP("Menus", "编辑背景")},
    {I, kEditorTextColour, kColours, QT_TRANSLATE_NOOP("Menus", "编辑文字")},
    {I, kShowStatusBar, kLook, QT_TRANSLATE_NOOP("Menus", "状态条"), nullptr, kOff},
    {I, kShowBackground, kLook, QT_TRANSLATE_NOOP("Menus", "背景窗口"), nullptr, kOff},
    {I, kHideHeader, kLook, QT_TRANSLATE_NOOP("Menus", "表头隐藏"), nullptr, kOff},
    {I, kHideBorder, kLook, QT_TRANSLATE_NOOP("Menus", "边框隐藏"), nullptr, kOff},
    {I, kHideWindow, kLook, QT_TRANSLATE_NOOP("Menus", "界面隐藏")},

    {M, kFunctions, nullptr, QT_TRANSLATE_NOOP("Menus", "功能")},
    {I, kCopy, kFunctions, QT_TRANSLATE_NOOP("Menus", "复制")},
    {I, kPaste, kFunctions, QT_TRANSLATE_NOOP("Menus", "粘贴")},
    {I, kCut, kFunctions, QT_TRANSLATE_NOOP("Menus", "剪贴")},
    {I, kUndo, kFunctions, QT_TRANSLATE_NOOP("Menus", "撤销")},
    {S, nullptr, kFunctions, nullptr},
    {I, kRegexTester, kFunctions, QT_TRANSLATE_NOOP("Menus", "正则调试"), "Ctrl+R"},
    {I, kTranslateSelection, kFunctions, QT_TRANSLATE_NOOP("Menus", "翻译选中"), "Ctrl+T"},
    {I, kUpdateCloudNote, kFunctions, QT_TRANSLATE_NOOP("Menus", "更新当前")},
    {I, kUploadNote, kFunctions, QT_TRANSLATE_NOOP("Menus", "上传笔记")},
    {S, nullptr, kFunctions, nullptr},
    {I, kFind, kFunctions, QT_TRANSLATE_NOOP("Menus", "查找"), "Ctrl+F"},
    {I, kReplace, kFunctions, QT_TRANSLATE_NOOP("Menus", "替换"), "Ctrl+H"},
    {I, kFindNext, kFunctions, QT_TRANSLATE_NOOP("Menus", "查找下一个"), "F3"},
    {I, kFindPrevious, kFunctions, QT_TRANSLATE_NOOP("Menus", "查找上一个"), "Shift+F3"},
    {I, kSearchNotes, kFunctions, QT_TRANSLATE_NOOP("Menus", "全文搜索"), "Ctrl+Shift+F"},
    {S, nullptr, kFunctions, nullptr},
    {I, kSaveNote, kFunctions, QT_TRANSLATE_NOOP("Menus", "保存笔记"), "Ctrl+S"},
    {I, kPreviousNote, kFunctions, QT_TRANSLATE_NOOP("Menus", "上一篇"), "Ctrl+PgUp"},
    {I, kNextNote, kFunctions, QT_TRANSLATE_NOOP("Menus", "下一篇"), "Ctrl+PgDown"},
    {I, kQuit, kFunctions, QT_TRANSLATE_NOOP("Menus", "退出"), "Ctrl+Q"},

    {M, kMode, nullptr, QT_TRANSLATE_NOOP("Menus", "切换模式")},
    {I, kLocalMode, kMode, QT_TRANSLATE_NOOP("Menus", "本地模式"), nullptr, kOff},
    {I, kCloudMode, kMode, QT_TRANSLATE_NOOP("Menus", "云端模式"), nullptr, kOff},

    {C, kListContextMenus, nullptr, QT_TRANSLATE_NOOP("Menus", "列表框右键")},
    {M, kCloudList, kListContextMenus, QT_TRANSLATE_NOOP("Menus", "云端右键")},
    {I, kRefreshList, kCloudList, QT_TRANSLATE_NOOP("Menus", "刷新列表"), "F5"},
    {I, kDeleteCloudNote, kCloudList, QT_TRANSLATE_NOOP("Menus", "删除笔记")},
    {M, kLocalList, kListContextMenus, QT_TRANSLATE_NOOP("Menus", "本地右键")},
    {I, kNewNote, kLocalList, QT_TRANSLATE_NOOP("Menus", "新建文件"), "Ctrl+N"},
    {I, kOpenFile, kLocalList, QT_TRANSLATE_NOOP("Menus", "打开文件"), "Ctrl+O"},
    {I, kDeleteNote, kLocalList, QT_TRANSLATE_NOOP("Menus", "删除文件")},
    {I, kNotesFolder, kLocalList, QT_TRANSLATE_NOOP("Menus", "笔记目录")},
    {I, kNoteHistory, kLocalList, QT_TRANSLATE_NOOP("Menus", "历史版本")},

    {M, kMusic, nullptr, QT_TRANSLATE_NOOP("Menus", "云音乐")},
    {I, kRandomSong, kMusic, QT_TRANSLATE_NOOP("Menus", "随机音乐")},
    {I, kSkipForward, kMusic, QT_TRANSLATE_NOOP("Menus", "快进20秒")},
    {I, kStopPlayback, kMusic, QT_TRANSLATE_NOOP("Menus", "关闭播放")},
    {I, kPausePlayback, kMusic, QT_TRANSLATE_NOOP("Menus", "暂停播放"), nullptr, kOff},
    {S, nullptr, kMusic, nullptr},
    {M, kCharts, kMusic, QT_TRANSLATE_NOOP("Menus", "切换榜单")},
    {I, kHotChart, kCharts, QT_TRANSLATE_NOOP("Menus", "热歌榜"), nullptr, kOff},
    {I, kRisingChart, kCharts, QT_TRANSLATE_NOOP("Menus", "飙升榜"), nullptr, kOff},
    {I, kOriginalChart, kCharts, QT_TRANSLATE_NOOP("Menus", "原创榜"), nullptr, kOff},
    {I, kNewChart, kCharts, QT_TRANSLATE_NOOP("Menus", "新歌榜"), nullptr, kOff},
    {I, kAutoLoop, kMusic, QT_TRANSLATE_NOOP("Menus", "自动循环"), nullptr, kOff},
    {I, kDownloadSong, kMusic, QT_TRANSLATE_NOOP("Menus", "下载当前")},

    {M, kExtras, nullptr, QT_TRANSLATE_NOOP("Menus", "扩展")},
    {I, kRequestTool, kExtras, QT_TRANSLATE_NOOP("Menus", "网址载入"), "Ctrl+U"},
    {I, kMailbox, kExtras, QT_TRANSLATE_NOOP("Menus", "打开邮箱")},
    {I, kFormatJson, kExtras, QT_TRANSLATE_NOOP("Menus", "json解析"), "Ctrl+J"},
    {I, kBackupData, kExtras, QT_TRANSLATE_NOOP("Menus", "备份数据")},
    {I, kRestoreData, kExtras, QT_TRANSLATE_NOOP("Menus", "恢复数据")},
    {I, kClearAllData, kExtras, QT_TRANSLATE_NOOP("Menus", "重置清空")},
    {S, nullptr, kExtras, nullptr},
    {I, kBackupOther, kExtras, QT_TRANSLATE_NOOP("Menus", "备份其他")},
    {I, kHotkeySettings, kExtras, QT_TRANSLATE_NOOP("Menus", "快捷键设置")},

    {C, kResults, nullptr, QT_TRANSLATE_NOOP("Menus", "正则右键")},
    {I, kCopyResultRow, kResults, QT_TRANSLATE_NOOP("Menus", "复制整行")},
    {I, kCopyAllResults, kResults, QT_TRANSLATE_NOOP("Menus", "复制全部")},
};
// clang-format on

QString Caption(const char* source) { return QCoreApplication::translate("Menus", source); }

// Turns a null pointer into an empty string. Separators therefore get an empty name and top-level
// rows an empty parent, which the tree builder reads as the menu bar.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Converts one row that is not SkinItems. MainMenuTable expands SkinItems itself and never passes
// it here.
MenuEntry EntryOf(const Row& row) {
  MenuEntry entry;
  // Menu and ContextMenu both become MenuEntryKind::Menu, and only contextOnly keeps them apart.
  // SkinItems would also end up as Menu here.
  entry.kind = row.kind == RowKind::Separator ? MenuEntryKind::Separator
               : row.kind == RowKind::Item    ? MenuEntryKind::Item
                                              : MenuEntryKind::Menu;
  entry.name = Text(row.name);
  entry.parent = Text(row.parent);
  // Separators have no caption and keep an empty QString, so translation runs only for rows that
  // carry source text.
  if (row.caption) entry.caption = Caption(row.caption);
  // Portable text: the same keys whatever the locale.
  if (row.shortcut) entry.shortcut = QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText);
  entry.tick = row.tick;
  entry.contextOnly = row.kind == RowKind::ContextMenu;
  return entry;
}

}  // namespace

// Builds a fresh vector on each call, in kRows order. A row placed before its parent menu reaches
// the tree builder in that same wrong order.
std::vector<MenuEntry> MainMenuTable() {
  std::vector<MenuEntry> table;
  for (const Row& row : kRows) {
    if (row.kind != RowKind::SkinItems) {
      table.push_back(EntryOf(row));
      continue;
    }
    // Numbers run from 1 to kSkinCount inclusive, taking the place of the SkinItems row. With
    // kSkinCount at 3, this adds three items under kPickSkin. A count of zero or less adds
    // nothing.
    for (int index = 1; index <= kSkinCount; ++index) {
      // Keeps the default kind Item and tick None, so skin items are plain and not checkable.
      MenuEntry skin;
      skin.name = items::SkinItem(index);
      skin.parent = row.parent;
      // The caption is translated first and %1 is filled in afterwards, so a translation must keep
      // the %1 marker. For index 2, the result is the translated text with 2 in place of %1.
      skin.caption = Caption(row.caption).arg(index);
      table.push_back(std::move(skin));
    }
  }
  return table;
}
