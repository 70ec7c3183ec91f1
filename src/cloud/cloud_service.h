#pragma once

#include "text/runtime_text.h"

#include <optional>

// The requests the program sends to the mail host's notes service: the note-list page, the note
// form (create or overwrite) and the delete form. Nothing here touches a window; every function
// may run on any thread and takes the session texts it needs by value, so the caller's texts are
// never rewritten by a request.

// The session that signs the requests: the "sid" taken from the mailbox address and the cookie text
// of the signed-in page.
struct CloudSession {
  RuntimeText sid;
  RuntimeText cookie;
  bool complete() const { return !sid.empty() && !cookie.empty(); }
};

// Base address of the mail host: KAVELIN_CLOUD_URL, else "https://mail.qq.com"; no trailing "/".
RuntimeText CloudBaseUrl();
// The host name as the Host header carries it ("mail.qq.com"; with ":port" when the address has one).
RuntimeText CloudHostName();

// "/cgi-bin/note_list?sid=<sid>&viewmode=list&s=digest&date=&catid=0&keyword=&flag=&page=" on the host.
RuntimeText NoteListAddress(const RuntimeText& sid);
// "/cgi-bin/note_edit?sid=<sid>" and "/cgi-bin/note_mgr?sid=<sid>" on the host.
RuntimeText NoteEditAddress(const RuntimeText& sid);
RuntimeText NoteDeleteAddress(const RuntimeText& sid);

// The note form: the encoded content is followed by a literal "<div></div>"; with an id the form
// overwrites that note ("&noteid=_" + id after the fixed contenttext), without one it creates a note.
RuntimeText NoteEditBody(const RuntimeText& sid, const RuntimeText& subject, const RuntimeText& content,
                         const std::optional<RuntimeText>& noteId);
// The browser identification line the note form is sent with, as header text.
RuntimeText NoteEditHeaders();
// "noteid=_" + id + "&opr=del&sid=" + sid.
RuntimeText NoteDeleteBody(const RuntimeText& sid, const RuntimeText& noteId);
// The header block of the delete form: eight lines joined by CR LF, none after the last.
RuntimeText NoteDeleteHeaders(const RuntimeText& sid);

// Fetches the note-list page; empty text when the service cannot be reached or the answer is larger
// than any note-list page (8 MiB).
RuntimeText FetchNoteListPage(CloudSession session);
// The service's answer to a note form.
struct NoteFormReply {
  int statusCode = 0;  // the HTTP status; 0 when no answer arrived (unreachable, timed out)
  RuntimeText text;    // the answer converted from UTF-8 to GBK
};

// What a note form's answer says became of the note.
enum class NoteFormOutcome {
  Saved,       // a 2xx answer whose "errcode" is 0
  NoAnswer,    // the service could not be reached or did not answer in time
  HttpError,   // an answer with a status outside 2xx
  Refused,     // the service names an error code other than 0 (an expired session among others)
  Unexpected,  // a 2xx answer that names no error code: nothing says the note was kept
};
// Judges a reply. Only an answer that says so counts as saved, so an edit is never dropped on the
// strength of a login page or an error page that came back with status 200.
NoteFormOutcome JudgeNoteFormReply(const NoteFormReply& reply);
// The error code the answer names ("errcode": "-3", errcode:-3, ...); empty when it names none.
RuntimeText NoteFormErrorCode(const RuntimeText& answer);

// Posts the note form and returns the answer. `content` is already URL-encoded.
NoteFormReply SendNoteEdit(CloudSession session, const RuntimeText& subject, const RuntimeText& content,
                           const std::optional<RuntimeText>& noteId);
// Posts the delete form for one note id and returns the answer bytes as text (its first 64 KiB).
RuntimeText SendNoteDelete(CloudSession session, const RuntimeText& noteId);
