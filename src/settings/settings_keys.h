#pragma once

#include <QString>

// Every settings key of the program, by the file that holds it.
namespace keys {

// Settings file, section "morvek".
inline const QString kSkinIndex = QStringLiteral("皮肤序号");
inline const QString kNoteMode = QStringLiteral("笔记模式");
inline const QString kCurrentNotePath = QStringLiteral("临时记录");
inline const QString kBackgroundShown = QStringLiteral("背景显示");
inline const QString kStatusBarShown = QStringLiteral("状态条");
inline const QString kWindowHeight = QStringLiteral("窗口高");
inline const QString kWindowWidth = QStringLiteral("窗口宽");
inline const QString kHeaderHidden = QStringLiteral("表头");
inline const QString kListBorder = QStringLiteral("边框");
inline const QString kBackgroundImage = QStringLiteral("背景图");
inline const QString kSessionId = QStringLiteral("sid");
inline const QString kCookie = QStringLiteral("cookie");
inline const QString kPlaybackPosition = QStringLiteral("播放位置");
inline const QString kMusicFolder = QStringLiteral("音乐下载目录");
// The key that hides and shows the program, in Qt's portable text ("Shift+Q").
inline const QString kHideHotkey = QStringLiteral("隐藏快捷键");
// Where the last unattended close put an edit it could not save; the next start tells the user.
inline const QString kRecoveryCopy = QStringLiteral("恢复副本");

// Named settings path, section "morvek".
inline const QString kRequestMethod = QStringLiteral("网页调试访问类型");
inline const QString kRequestCookie = QStringLiteral("网页调试cookie");
inline const QString kRequestBody = QStringLiteral("网页调试POST");
inline const QString kRequestUrl = QStringLiteral("网页调试url");
inline const QString kRequestHeaders = QStringLiteral("网页调试请求头");

// Colour file, section "颜色".
inline const QString kEditorTextColour = QStringLiteral("内容颜色");
inline const QString kEditorBackground = QStringLiteral("内容背景");
inline const QString kListBackground = QStringLiteral("列表背景");
inline const QString kListTextColour = QStringLiteral("列表颜色");
inline const QString kWindowOpacity = QStringLiteral("窗口透明度");
inline const QString kBackgroundOpacity = QStringLiteral("背景透明度");

}  // namespace keys
