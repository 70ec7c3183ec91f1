#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <functional>

class QObject;

// The update notice: a note the author keeps publicly shared on a cloud-drive sharing service holds,
// for each of the author's programs, a block
//   软件名:<name> ... 版本号:<v>== ... 更新内容:<text>== ... 下载地址:<url>== ... 作者提示:<tip>== ... 结束
// read once at start-up. A newer version offers the download; a tip is shown in any case.

// The share address of the note (share service base + "/" + link code) and its password.
RuntimeText SharedNoteAddress();
RuntimeText SharedNotePassword();

// The exact one-line JSON body of the share-view request.
RuntimeText SharedNoteRequestBody(const RuntimeText& seq, const RuntimeText& password, const RuntimeText& linkCode);
// A request sequence number: the time in milliseconds since 1970 times 10000 plus a random 0..9998,
// written the way the script engine writes numbers.
RuntimeText MakeRequestSeq();

// The note's HTML (or the whole answer when it is not JSON), GBK; empty when the answer is far larger
// than any notice (over 1 MiB). Blocks; safe on any thread.
RuntimeText FetchSharedNoteHtml(const RuntimeText& shareAddress, const RuntimeText& password);
// The visible text of an HTML fragment, block elements and line breaks as CR LF.
RuntimeText HtmlToText(const RuntimeText& html);
// The shared note as plain text: FetchSharedNoteHtml, then HtmlToText. Blocks.
RuntimeText FetchSharedNote(const RuntimeText& shareAddress, const RuntimeText& password);

// The fields of one program's block; each empty when missing.
struct UpdateNotice {
  RuntimeText version;
  RuntimeText content;
  RuntimeText downloadAddress;
  RuntimeText tip;
};
UpdateNotice ReadUpdateNotice(const RuntimeText& noticeText, const RuntimeText& programName);
// Byte-wise comparison of the two 8-bit texts: true when `version` sorts after `current`.
bool IsNewerVersion(const RuntimeText& current, const RuntimeText& version);

// Opens a download address; empty means the default browser.
using OpenAddress = std::function<void(const QString& address)>;
// The two boxes (each closes itself after 20 s): "更新提示：<version>" with Yes/No when the version is
// newer (Yes opens the download address), then "作者提示：" when there is a tip.
void ShowUpdateNotice(const UpdateNotice& notice, const RuntimeText& currentVersion,
                      const OpenAddress& openAddress = {});

// Fetches the notice, shows its boxes and returns the newest version found (empty when none).
// Blocks the calling (GUI) thread for the request.
RuntimeText CheckForUpdate(const RuntimeText& programName, const RuntimeText& currentVersion,
                           const OpenAddress& openAddress = {});

// The start-up check: the request runs on a worker thread and the boxes appear on the GUI thread when
// the answer arrives (nothing happens if `context` is gone by then). Skipped entirely when
// KAVELIN_NO_UPDATE_CHECK=1. `done`, when given, runs on the GUI thread after the boxes.
void StartUpdateCheck(const RuntimeText& programName, const RuntimeText& currentVersion, QObject* context,
                      const OpenAddress& openAddress = {}, std::function<void(const RuntimeText& version)> done = {});
