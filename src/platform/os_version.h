#pragma once

#include <cstdint>
#include <string>

// What the operating system says about its version, in the form the OS name routine reads: the
// numbers and flags of a Windows version record, the texts a Windows system keeps in its registry,
// and for other systems their own product name.
struct OsVersionRecord {
  bool valid = false;    // false: the version could not be read
  bool windows = false;  // false: another system, named by `productName`
  int major = 0;
  int minor = 0;
  int build = 0;            // only the low 16 bits count
  std::string servicePack;  // service-pack text of the version record
  uint32_t suiteMask = 0;
  int productType = 0;            // 1: workstation
  int processorArchitecture = 0;  // 0 x86, 5 ARM, 9 x64, 12 ARM64
  bool system64Bit = false;       // the system is 64-bit (also for a 32-bit process on it)
  bool serverR2 = false;          // the "Server 2003 R2" system metric is not 0
  uint32_t productNumber = 0;     // product kind of Windows 6.0 and later
  std::string productName;        // registry "ProductName"; other systems: their name
  std::string csdVersion;         // registry "CSDVersion"
  std::string currentBuild;       // registry "CurrentBuild"; other systems: the kernel release
};

// The record of the running system. On Linux: the kernel's version (uname) and the distribution's
// name (/etc/os-release).
OsVersionRecord ReadOsVersionRecord();

// The Linux record from uname's fields and the text of an os-release file (either may be empty).
OsVersionRecord LinuxVersionRecord(const std::string& release, const std::string& machine,
                                   const std::string& osRelease);
