#pragma once

#include "cloud/cloud_service.h"

#include <QString>
#include <functional>

class QWidget;

// The cloud session of the running program: the "sid" and cookie texts, empty at start and filled
// only by LoadCloudSession. Read and replaced on the GUI thread only; a refresh takes a copy when it
// starts, so a later capture never changes the texts a request already uses.
const CloudSession& CurrentCloudSession();

// The session identifier in a mailbox address: the text after the first "sid=" up to the next "&";
// empty when the address has no "sid=" or nothing ends it.
RuntimeText SessionIdFromAddress(const RuntimeText& address);

// Reads "cookie" and "sid" from the settings file into the session. When both are set, runs `refresh`
// and returns true; otherwise shows the reminder "您的配置未更新，请先同步云端配置" ("配置提醒",
// owned by `owner`, closing itself after 3 seconds) and returns false without refreshing.
bool LoadCloudSession(QWidget* owner, const std::function<void()>& refresh);

// The mailbox window finished a navigation at `address` showing a page whose document cookie is
// `cookieText`. When the address carries a session identifier, stores "sid" and "cookie" in the
// settings file, then runs LoadCloudSession and returns true; otherwise nothing happens. When the
// settings file does not take them, the captured pair becomes the session of this run (refreshing
// when it is complete) and the user is told that the next start will not have it.
bool CaptureCloudSession(const QString& address, const QString& cookieText, QWidget* owner,
                         const std::function<void()>& refresh);
