#pragma once

#include "text/runtime_text.h"

// Base addresses of the outside services the extras talk to ("scheme://host[:port]", no trailing
// "/"). Each has a default and an environment variable that replaces it.
RuntimeText MusicServiceBase();      // KAVELIN_MUSIC_URL, default https://api.uomg.com
RuntimeText TranslateServiceBase();  // KAVELIN_TRANSLATE_URL, default http://fanyi.youdao.com
RuntimeText ShareServiceBase();      // KAVELIN_SHARE_URL, default https://share.weiyun.com

// True when KAVELIN_NO_UPDATE_CHECK is "1": the start-up update check is skipped.
bool UpdateCheckDisabled();
