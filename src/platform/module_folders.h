#pragma once

#include <string>
#include <vector>

// Where the program's modules are looked for: module "name" is the file "kavelin_name.so". Shared by
// the launcher, which links no Qt, and by platform/optional_module.h once Qt is loaded, so both
// search the same folders in the same order:
//
// 1. $KAVELIN_MODULE_DIR, when set and not empty;
// 2. the installed module folder, at a fixed place relative to the executable's folder (chosen when
//    the build is configured, e.g. ../lib/x86_64-linux-gnu/kavelin beside /usr/bin), so an installed
//    tree works wherever it is unpacked;
// 3. in a build tree only, the folder named by the first line of the file "kavelin-module-dir.txt"
//    beside the executable. The build writes that file next to the program, the tests and the
//    benchmarks; it is never installed, so no installed file names a build folder.
//
// Never throws. Paths are in the file system's own encoding.

inline constexpr char kModuleFolderNoteName[] = "kavelin-module-dir.txt";

// "kavelin_" + name + ".so".
std::string ModuleFileName(const std::string& name);

// The installed module folder for an executable in `executableFolder` (step 2 above), written
// without "..".
std::string InstalledModuleFolder(const std::string& executableFolder);

// The folders searched by an executable in `executableFolder`, given the value of
// $KAVELIN_MODULE_DIR (nullptr when unset), without duplicates.
std::vector<std::string> ModuleFoldersFor(const std::string& executableFolder, const char* environmentFolder);

// The folders this process searches.
std::vector<std::string> ProgramModuleFolders();

// The path of module `name` in the first of `folders` that holds it, or an empty string.
std::string FindModuleIn(const std::string& name, const std::vector<std::string>& folders);

// What to say when module `name` is in none of `folders`: which file was looked for and where.
std::string MissingModuleText(const std::string& name, const std::vector<std::string>& folders);
