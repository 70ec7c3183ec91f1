#pragma once

#include "platform/os_version.h"

#include <QString>

struct OsNameOptions {
  bool withEdition = false;
  bool withArchitecture = false;
  bool withServicePack = false;
  bool withBuild = false;
};

// The name of the system a version record describes, e.g. "Windows 7 Ultimate Edition x64
// (Service Pack 1,Build:7601)". Writes the major and minor version to the out-parameters (either may
// be null); an unreadable record gives an empty name and leaves them unset.
QString OsName(const OsVersionRecord& record, int* major = nullptr, int* minor = nullptr,
               const OsNameOptions& options = {});

// The name of the running system.
QString OsName(int* major = nullptr, int* minor = nullptr, const OsNameOptions& options = {});

// The edition of a product number of Windows 6.0 and later; empty for a number it does not know.
QString WindowsEdition(uint32_t productNumber);
