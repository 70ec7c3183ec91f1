/*
 * Uploads, overwrites and deletes cloud notes using the current session. It sends the editor's
 * text as escaped GBK, and it first asks the user when some characters have no GBK form. SendEdit
 * judges the service's reply. The list is refreshed only when the reply says the note was kept.
 * Otherwise a box explains why, and the editor text stays for another try. Deletion sends its form
 * and refreshes the list without reading the answer.
 */
#include "cloud/cloud_commands.h"

#include "cloud/cloud_service.h"
#include "cloud/cloud_session.h"
#include "shell/message_boxes.h"
#include "text/codecs.h"
#include "text/qt_codecs.h"

#include <QCoreApplication>

namespace {

constexpr int kBoxError = 0x10;
constexpr int kYesNoWarningNoByDefault = 4 | 0x30 | 0x100;

// The note's HTML is the editor's GBK text with every byte escaped (a space as "+").
RuntimeText EncodedContent(const QString& editorText) { return UrlEncode(QStringToGbk(editorText)); }

void Refresh(const std::function<void()>& refresh) {
  if (refresh) refresh();
}

// The first character GBK has no form for; empty when there is none.
QString FirstCharacterGbkCannotHold(const QString& text) {
  // The loop walks by code point, so a surrogate pair is tested as one character. For "a😀" it
  // tests "a" at 0 and then the pair at 1. A high surrogate in the last position is tested alone.
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    if (!GbkCanHold(character)) return character;
    i += length;
  }
  return {};
}

// The service keeps GBK text: a character without a GBK form would arrive as "?".
bool MaySendAsGbk(const QString& text, const QString& command, QWidget* owner) {
  // The whole text is tested first, so the per-character scan runs only to name an example for the
  // question.
  if (GbkCanHold(text)) return true;
  const QString question = QCoreApplication::translate(
                               "Cloud", "编辑框中有云端笔记无法保存的字符（例如“%1”），它们会变成“?”。\n仍要继续吗？")
                               .arg(FirstCharacterGbkCannotHold(text));
  // Only an explicit yes lets the text go. Any other answer cancels the send before a request is
  // made.
  return ReminderBox(question, kYesNoWarningNoByDefault, command, owner, 0) == kReminderYes;
}

// Unexpected falls through to the closing generic message, and so does Saved, which SendEdit never
// passes here.
QString WhyNotKept(const NoteFormReply& reply, NoteFormOutcome outcome) {
  switch (outcome) {
    case NoteFormOutcome::NoAnswer:
      return QCoreApplication::translate("Cloud", "无法连接云端服务，或服务没有及时回答。");
    case NoteFormOutcome::HttpError:
      return QCoreApplication::translate("Cloud", "云端服务回答了错误（HTTP %1）。").arg(reply.statusCode);
    case NoteFormOutcome::Refused:
      return QCoreApplication::translate(
                 "Cloud", "云端服务拒绝了这次保存（错误码 %1）。登录可能已过期：请用“打开邮箱”重新登录。")
          .arg(QString::fromStdString(NoteFormErrorCode(reply.text)));
    case NoteFormOutcome::Unexpected:
    case NoteFormOutcome::Saved:
      break;
  }
  return QCoreApplication::translate(
      "Cloud", "云端服务的回答没有说明笔记已保存。登录可能已过期：请用“打开邮箱”重新登录，再刷新列表查看。");
}

bool SendEdit(const QString& editorText, const std::optional<RuntimeText>& noteId, const QString& command,
              QWidget* owner, const std::function<void()>& refresh) {
  if (!MaySendAsGbk(editorText, command, owner)) return false;
  // The subject is sent empty. Without an id the service creates a new note, and with one it
  // overwrites that note.
  const NoteFormReply reply = SendNoteEdit(CurrentCloudSession(), RuntimeText(), EncodedContent(editorText), noteId);
  const NoteFormOutcome outcome = JudgeNoteFormReply(reply);
  // Only a saved note refreshes the list. On failure the list keeps its rows and selection, so
  // "更新当前" can be retried on the same note.
  if (outcome == NoteFormOutcome::Saved) {
    Refresh(refresh);
    return true;
  }
  ReminderBox(QCoreApplication::translate("Cloud", "%1失败：%2\n\n编辑框中的文字没有丢失，可以稍后再试。")
                  .arg(command, WhyNotKept(reply, outcome)),
              kBoxError, command, owner, 0);
  return false;
}

}  // namespace

bool UploadNote(const QString& editorText, QWidget* owner, const std::function<void()>& refresh) {
  return SendEdit(editorText, std::nullopt, QCoreApplication::translate("Cloud", "上传笔记"), owner, refresh);
}

bool UpdateCurrentNote(const QString& editorText, const QString& selectedId, QWidget* owner,
                       const std::function<void()>& refresh) {
  // The id is converted to GBK and sent even when it is empty.
  return SendEdit(editorText, QStringToGbk(selectedId), QCoreApplication::translate("Cloud", "更新当前"), owner,
                  refresh);
}

void DeleteCloudNote(const QString& selectedId, const std::function<void()>& refresh) {
  // The answer is discarded, and the list is refreshed whatever the delete did.
  SendNoteDelete(CurrentCloudSession(), QStringToGbk(selectedId));
  Refresh(refresh);
}
