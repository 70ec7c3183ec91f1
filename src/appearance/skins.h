#pragma once

#include <QString>

// The 13 built-in skins, numbered 1 to 13: style sheets for the whole program.
inline constexpr int kSkinCount = 13;
inline constexpr int kDefaultSkin = 9;

// The style sheet of skin `index` (1..13); an index outside that range gives skin 1.
QString SkinStyleSheet(int index);

// How a skin's index is stored: a skin the user chose tells when its index cannot be stored (the
// choice then lasts only until the program ends); the start-up skin, which only copies the stored
// index, does not.
enum class SkinStoring { TellFailure, Quiet };

// Applies a skin to the whole program and stores its index ("皮肤序号", named settings path).
// Without `indexGiven` the index is the stored one (0 when missing); `next` adds 1. An index outside
// 1..13 becomes 1. Returns the index applied.
int ApplySkin(bool next, int index = 0, bool indexGiven = false, SkinStoring storing = SkinStoring::TellFailure);

// Start-up: the skin stored in the settings file under "皮肤序号" (default 9), given explicitly.
int ApplyStartupSkin();

// The skin applied last in this process (0 before the first ApplySkin); for the menu ticks.
int CurrentSkin();
