#pragma once

// The name the desktop knows the program by: its desktop entry is "<id>.desktop" and its icon,
// in the icon theme, is "<id>".
inline constexpr char kDesktopEntryId[] = "io.kavelin.Kavelin";

// Tells the desktop which entry the windows belong to (so docks and task switchers show the
// entry's name and icon) and gives every window the icon embedded in the program.
// Needs the QApplication.
void ApplyProgramIdentity();
