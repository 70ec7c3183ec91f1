#pragma once

#include "settings/settings_keys.h"

#include <QString>
#include <climits>

// Every setting the program reads or writes, declared once: the file that holds it, its key, what a
// missing item reads as, the form of its value and, for numbers, the values that stand. Readers and
// writers take an entry (settings.h), never a bare key.

enum class SettingFile {
  Settings,  // program data folder + "Kavelin.ini", section "morvek"
  Colours,   // program data folder + "color.ini", section "颜色"
  Named,     // the named settings path, section "morvek": an empty value also reads as the default
};

enum class SettingKind {
  Text,
  Number,  // the leading decimal number, or 0
  Flag,    // "真" or "假"
  Colour,  // 0x00BBGGRR in decimal; -1 is a colour too
  Path,    // a file or folder path, in the operating system's form
};

// For numbers: a value below `minimum` reads as `belowMinimum`, one above `maximum` as `aboveMaximum`.
struct SettingLimits {
  int minimum = INT_MIN;
  int maximum = INT_MAX;
  int belowMinimum = INT_MIN;
  int aboveMaximum = INT_MAX;
};

struct SettingEntry {
  SettingFile file;
  QString key;
  QString fallback;  // what a missing item reads as
  SettingKind kind = SettingKind::Text;
  SettingLimits limits = {};
};

namespace settings {

// The built-in skins are numbered 1 to 13 (appearance/skins.h holds them); any other index means skin 1.
inline constexpr SettingLimits kSkinIndexLimits{1, 13, 1, 1};

// Settings file.
inline const SettingEntry kSkinIndex{SettingFile::Settings, keys::kSkinIndex, QStringLiteral("9"), SettingKind::Number,
                                     kSkinIndexLimits};                           // the skin at start-up
inline const SettingEntry kNoteMode{SettingFile::Settings, keys::kNoteMode, {}};  // "1": cloud mode
inline const SettingEntry kCurrentNotePath{SettingFile::Settings, keys::kCurrentNotePath, {}, SettingKind::Path};
inline const SettingEntry kBackgroundShown{SettingFile::Settings, keys::kBackgroundShown, QStringLiteral("假"),
                                           SettingKind::Flag};
inline const SettingEntry kStatusBarShown{SettingFile::Settings, keys::kStatusBarShown, QStringLiteral("真"),
                                          SettingKind::Flag};
// A size that is no size keeps the design size.
inline const SettingEntry kWindowHeight{
    SettingFile::Settings, keys::kWindowHeight, QStringLiteral("540"), SettingKind::Number, {1, INT_MAX, 540, INT_MAX}};
inline const SettingEntry kWindowWidth{
    SettingFile::Settings, keys::kWindowWidth, QStringLiteral("960"), SettingKind::Number, {1, INT_MAX, 960, INT_MAX}};
inline const SettingEntry kHeaderHidden{SettingFile::Settings, keys::kHeaderHidden, {}, SettingKind::Flag};
inline const SettingEntry kListBorder{SettingFile::Settings, keys::kListBorder, {}, SettingKind::Number};  // 0: none
inline const SettingEntry kBackgroundImage{SettingFile::Settings, keys::kBackgroundImage, {}, SettingKind::Path};
inline const SettingEntry kSessionId{SettingFile::Settings, keys::kSessionId, {}};
inline const SettingEntry kCookie{SettingFile::Settings, keys::kCookie, {}};
inline const SettingEntry kPlaybackPosition{
    SettingFile::Settings, keys::kPlaybackPosition, {}, SettingKind::Number};  // milliseconds
inline const SettingEntry kMusicFolder{SettingFile::Settings, keys::kMusicFolder, {}, SettingKind::Path};
inline const SettingEntry kRecoveryCopy{SettingFile::Settings, keys::kRecoveryCopy, {}, SettingKind::Path};
// Qt's portable text of one key; text that names no usable hotkey reads as Shift+Q (shell/hide_hotkey.h).
inline const SettingEntry kHideHotkey{SettingFile::Settings, keys::kHideHotkey, QStringLiteral("Shift+Q")};

// Named settings path: the skin chosen from the menus and the web request tool's inputs.
inline const SettingEntry kNamedSkinIndex{SettingFile::Named, keys::kSkinIndex, QStringLiteral("0"),
                                          SettingKind::Number, kSkinIndexLimits};
inline const SettingEntry kRequestMethod{SettingFile::Named, keys::kRequestMethod, QStringLiteral("0"),
                                         SettingKind::Number};  // 0 GET, 1 POST, ...
inline const SettingEntry kRequestCookie{SettingFile::Named, keys::kRequestCookie, {}};
inline const SettingEntry kRequestBody{SettingFile::Named, keys::kRequestBody, {}};
inline const SettingEntry kRequestUrl{SettingFile::Named, keys::kRequestUrl, QStringLiteral("https://www.baidu.com/")};
// Line breaks are stored escaped ("\r", "\n", "\\").
inline const SettingEntry kRequestHeaders{
    SettingFile::Named, keys::kRequestHeaders,
    QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400")};

// Colour file. A colour never chosen is missing and left to the skin.
inline const SettingEntry kEditorTextColour{SettingFile::Colours, keys::kEditorTextColour, {}, SettingKind::Colour};
inline const SettingEntry kEditorBackground{SettingFile::Colours, keys::kEditorBackground, {}, SettingKind::Colour};
inline const SettingEntry kListBackground{SettingFile::Colours, keys::kListBackground, {}, SettingKind::Colour};
inline const SettingEntry kListTextColour{SettingFile::Colours, keys::kListTextColour, {}, SettingKind::Colour};
inline const SettingEntry kWindowOpacity{
    SettingFile::Colours, keys::kWindowOpacity, {}, SettingKind::Number, {10, 255, 225, 255}};
inline const SettingEntry kBackgroundOpacity{
    SettingFile::Colours, keys::kBackgroundOpacity, {}, SettingKind::Number, {5, 255, 30, 255}};

}  // namespace settings
