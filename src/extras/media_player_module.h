#pragma once

// What the music player and its media module agree on. The real player needs the media libraries
// (and through them the sound server's), so it lives in the module "media_player", loaded when the
// first song is opened. Only the MediaPlayer interface crosses this line.
#include "extras/media_player.h"

#include <QString>

namespace media_player_module {

inline const QString kModuleName = QStringLiteral("media_player");
inline constexpr char kMakePlayerSymbol[] = "kavelin_make_media_player";

// A new real player, owned by the caller; nullptr when it cannot be made.
using MakePlayerFunction = MediaPlayer* (*)();

}  // namespace media_player_module
