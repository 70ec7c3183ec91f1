#pragma once

#include <QString>

// The folder layout below the documents folder. Folders end with "/".
QString DataRoot();           // documents + "morvek/soft/"
QString ProgramDataFolder();  // data root + "Kavelin/"
QString LocalNotesFolder();   // program data folder + "本地笔记/"
QString BackupFolder();       // program data folder + "备份文件/"
QString SettingsFilePath();   // program data folder + "Kavelin.ini"
QString ColourFilePath();     // program data folder + "color.ini"
QString TempNotePath();       // data root + "temp.txt"
// data root + program name + "/" + program name + ".ini"; the same file as the settings file when the
// program name is "Kavelin". Does not create the folder.
QString NamedSettingsPath();

// Creates every missing folder along the path; true when the path is an existing folder afterwards.
bool EnsureFolder(const QString& path);
