#include "cloud/cloud_session.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/message_boxes.h"
#include "text/qt_codecs.h"
#include "text/text_helpers.h"

#include <QCoreApplication>

namespace {

CloudSession& Session() {
  static CloudSession session;
  return session;
}

}  // namespace

const CloudSession& CurrentCloudSession() { return Session(); }

RuntimeText SessionIdFromAddress(const RuntimeText& address) { return TextBetween(address, "sid=", "&"); }

bool LoadCloudSession(QWidget* owner, const std::function<void()>& refresh) {
  CloudSession& session = Session();
  session.cookie = QStringToGbk(ReadSetting(settings::kCookie));
  session.sid = QStringToGbk(ReadSetting(settings::kSessionId));
  if (session.complete()) {
    if (refresh) refresh();
    return true;
  }
  ReminderBox(QCoreApplication::translate("Cloud", "您的配置未更新，请先同步云端配置"), 0,
              QCoreApplication::translate("Cloud", "配置提醒"), owner, 3000);
  return false;
}

bool CaptureCloudSession(const QString& address, const QString& cookieText, QWidget* owner,
                         const std::function<void()>& refresh) {
  RuntimeText sid = SessionIdFromAddress(QStringToGbk(address));
  if (sid.empty()) return false;
  const bool stored =
      WriteSetting(settings::kSessionId, GbkToQString(sid)) && WriteSetting(settings::kCookie, cookieText);
  if (stored) {
    LoadCloudSession(owner, refresh);
    return true;
  }
  // Loading now would bring back the stored pair, an older session the service may refuse. The
  // captured one serves this run, and the user learns that the next start will not find it (once
  // for each new session: every navigation captures again).
  CloudSession captured{std::move(sid), QStringToGbk(cookieText)};
  const bool newSession = captured.sid != Session().sid || captured.cookie != Session().cookie;
  Session() = std::move(captured);
  if (newSession)
    ReminderBox(QCoreApplication::translate(
                    "Cloud", "登录信息未能写入设置文件，本次运行仍可使用云端笔记，下次启动后需要重新登录。"),
                0x30, QCoreApplication::translate("Cloud", "配置提醒"), owner, 0);
  if (Session().complete() && refresh) refresh();
  return true;
}
