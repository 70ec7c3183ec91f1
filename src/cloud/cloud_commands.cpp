#include "cloud/cloud_commands.h"

#include "cloud/cloud_service.h"
#include "cloud/cloud_session.h"
#include "text/qt_codecs.h"

namespace {

// The note's HTML is the editor's GBK text with every byte escaped (a space as "+").
RuntimeText EncodedContent(const QString& editorText) { return UrlEncode(QStringToGbk(editorText)); }

void Refresh(const std::function<void()>& refresh) {
  if (refresh) refresh();
}

}  // namespace

void UploadNote(const QString& editorText, const std::function<void()>& refresh) {
  SendNoteEdit(CurrentCloudSession(), RuntimeText(), EncodedContent(editorText), std::nullopt);
  Refresh(refresh);
}

void UpdateCurrentNote(const QString& editorText, const QString& selectedId, const std::function<void()>& refresh) {
  SendNoteEdit(CurrentCloudSession(), RuntimeText(), EncodedContent(editorText), QStringToGbk(selectedId));
  Refresh(refresh);
}

void DeleteCloudNote(const QString& selectedId, const std::function<void()>& refresh) {
  SendNoteDelete(CurrentCloudSession(), QStringToGbk(selectedId));
  Refresh(refresh);
}
