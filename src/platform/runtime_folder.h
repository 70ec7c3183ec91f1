#pragma once

#include <QString>

// A folder that only this user can enter, for the program's sockets and locks (trailing "/"):
// $XDG_RUNTIME_DIR when it is a folder this user owns and nobody else may enter. Otherwise
// "kavelin-runtime" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made with mode 0700
// (or made so when the user owns it already). Never a shared folder such as /tmp, where another user
// could take the name first. Empty when neither can be had.
QString PrivateRuntimeFolder();
