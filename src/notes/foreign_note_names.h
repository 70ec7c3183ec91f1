#pragma once

#include <QString>
#include <string_view>

// A note file whose name is not in the file system's encoding (GBK bytes from an older system or an
// archive made there): how its row reads in the note list and the name it may be given instead.
struct ForeignNoteName {
  // The name as read, marked so that it is seen to be another encoding's; it never ends in ".txt", so
  // it is never taken for a note file of that name.
  QString row;
  // The name as read without the mark: the file's name when renamed.
  QString newName;
};

// The name as GBK when the bytes are valid GBK; else the valid UTF-8 runs as they are and every other
// byte as "\xNN".
ForeignNoteName NameOfForeignNote(std::string_view rawName);

// True for a name ending in ".txt" in any case, read as bytes.
bool EndsWithTxt(std::string_view rawName);
