#pragma once

#include <QString>
#include <functional>

class QWidget;

// The three commands that write to the cloud notes service. Each sends one form with a copy of the
// current session, then runs `refresh` (RefreshCloudList), whose list shows the result. They block
// the calling thread for the request (15 seconds at most for the note form, 30 for the delete form)
// and do not look at the note mode.

// "上传笔记": the editor's text (CR LF line breaks) becomes a new cloud note.
// "更新当前": the editor's text overwrites the note with `selectedId` (empty when no row is selected;
// the form is sent anyway).
// Both return true when the service's answer says the note was kept. Otherwise the text was not
// kept, or nothing says it was: `owner` is told why, the caller keeps the text, and the list is not
// refreshed, so the selected row stays for another try. Text that GBK cannot hold wholly is sent only
// when the user agrees to lose those characters.
bool UploadNote(const QString& editorText, QWidget* owner, const std::function<void()>& refresh);
bool UpdateCurrentNote(const QString& editorText, const QString& selectedId, QWidget* owner,
                       const std::function<void()>& refresh);
// "删除笔记": deletes the note with `selectedId`; the answer is not read.
void DeleteCloudNote(const QString& selectedId, const std::function<void()>& refresh);
