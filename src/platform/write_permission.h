#pragma once

#include <QString>
#include <sys/types.h>
#include <vector>

// Whether a file's own permission bits let the user write it. The atomic save replaces a file through
// its folder, which the file's mode does not stop, so a file the user made read-only is looked at
// before it is replaced.

// Who asks: the effective user and every group the user is in (effective and supplementary).
struct FileUser {
  uid_t user = 0;
  std::vector<gid_t> groups;
};

// The mode's class rule: the owner's bits for the owner, the group's for a member of the file's group,
// the others' bits for everyone else; only the first class that fits counts. The superuser, whom the
// system never stops, counts as the owner here, so a file without the owner's write bit stays
// read-only for root too.
bool ModeLetsUserWrite(mode_t mode, uid_t fileOwner, gid_t fileGroup, const FileUser& who);

// The user running the program.
FileUser CurrentFileUser();

// True when a file stands at `path` (a link followed) and its mode does not let the current user write
// it. False when there is no file or it cannot be looked at: the write itself then tells what is wrong.
bool FileModeForbidsWriting(const QString& path);
