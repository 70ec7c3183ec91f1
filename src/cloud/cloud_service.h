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

// Fetches the note-list page; empty text when the service cannot be reached.
RuntimeText FetchNoteListPage(CloudSession session);
// Posts the note form and returns the answer converted from UTF-8 to GBK. `content` is already
// URL-encoded.
RuntimeText SendNoteEdit(CloudSession session, const RuntimeText& subject, const RuntimeText& content,
                         const std::optional<RuntimeText>& noteId);
// Posts the delete form for one note id and returns the answer bytes as text.
RuntimeText SendNoteDelete(CloudSession session, const RuntimeText& noteId);
