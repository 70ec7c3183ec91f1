/*
 * Gives each outside service's base address through ServiceAddress, with its variable and default,
 * and tells whether the update check is switched off.
 */
#include "extras/online_services.h"

#include "platform/service_address.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

RuntimeText ServiceBase(const char* variable, const char* fallback) {
  return ServiceAddress(variable, fallback).toStdString();
}

}  // namespace

RuntimeText MusicServiceBase() { return ServiceBase("KAVELIN_MUSIC_URL", "https://api.uomg.com"); }

RuntimeText TranslateServiceBase() { return ServiceBase("KAVELIN_TRANSLATE_URL", "http://fanyi.youdao.com"); }

RuntimeText ShareServiceBase() { return ServiceBase("KAVELIN_SHARE_URL", "https://share.weiyun.com"); }

// Surrounding whitespace is trimmed, so " 1 " also counts; an unset variable or any other value
// keeps the check.
bool UpdateCheckDisabled() { return qgetenv("KAVELIN_NO_UPDATE_CHECK").trimmed() == "1"; }
