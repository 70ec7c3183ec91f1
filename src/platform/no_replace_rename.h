#pragma once

// Renames the file `from` to `to` unless something already stands at `to`: then false with errno
// EEXIST, and `from` stays where it was. In one step where the file system can (a rename that refuses
// to replace, else a hard link whose source is then removed); a file system that has neither (FAT)
// gets a look first, so there a file appearing between the look and the rename can still be replaced.
// Other failures give false with the call's errno. Paths are in the file system's own encoding.
bool RenameWithoutReplacing(const char* from, const char* to);
