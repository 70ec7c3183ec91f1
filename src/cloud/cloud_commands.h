#pragma once

#include <QString>
#include <functional>

// The three commands that write to the cloud notes service. Each sends one form with a copy of the
// current session, ignores the answer, then runs `refresh` (RefreshCloudList), whose list shows the
// result. They block the calling thread for the request (15 seconds at most for the note form,
// 30 for the delete form) and do not look at the note mode.

// "上传笔记": the editor's text (CR LF line breaks) becomes a new cloud note.
void UploadNote(const QString& editorText, const std::function<void()>& refresh);
// "更新当前": the editor's text overwrites the note with `selectedId` (empty when no row is selected;
// the form is sent anyway).
void UpdateCurrentNote(const QString& editorText, const QString& selectedId, const std::function<void()>& refresh);
// "删除笔记": deletes the note with `selectedId`.
void DeleteCloudNote(const QString& selectedId, const std::function<void()>& refresh);
