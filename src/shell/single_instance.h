#pragma once

#include <QString>
#include <QStringList>

// One notes window per user and data folder: a second start hands its request over to the running
// window through a local socket (platform/instance_channel.h) and ends.

// The socket: "kavelin-<hash>" in the user's private runtime folder, the hash taken from the user
// id and the program data folder, so two homes (two users, or the tests' temporary homes) never
// meet. Empty when there is no private runtime folder.
QString InstanceSocketPath();

// The requests, as words: the first says what to do.
// "open" and the files (absolute paths): show and raise the window, then open each file.
QStringList OpenRequest(const QStringList& absolutePaths);
// "toggle": hide or show the window as the hide hotkey does.
QStringList ToggleRequest();
inline constexpr char16_t kOpenRequestWord[] = u"open";
inline constexpr char16_t kToggleRequestWord[] = u"toggle";

// How long a start waits for the running window to take its request: that window may still be
// starting up.
inline constexpr int kInstanceAnswerTimeoutMs = 30000;

// `kavelin --toggle`: hands "toggle" to the running window. 0 when it took it, 1 when no window
// runs or it did not answer (the reason on standard error), 2 for arguments it does not take.
int RunToggleCommand(const QStringList& arguments);
