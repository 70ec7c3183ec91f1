/*
 * Tests OsName, which turns an OsVersionRecord into a display name. It can add the edition, the
 * architecture, the service pack and the build, and it reports major and minor through optional
 * pointers. Windows records come from the helper below with single fields overridden. The Linux
 * record comes from LinuxVersionRecord, built from a kernel release, a machine name and os-release
 * text. The last call reads the running system.
 */
#include "objects/os_name.h"

#include <gtest/gtest.h>

namespace {

// The result is a record marked valid and Windows. Suite mask, architecture and product name keep
// their defaults, which the table changes one at a time.
OsVersionRecord Windows(int major, int minor, int productType, uint32_t productNumber = 0) {
  OsVersionRecord record;
  record.valid = true;
  record.windows = true;
  record.major = major;
  record.minor = minor;
  record.productType = productType;
  record.productNumber = productNumber;
  return record;
}

// The version and product type pick the name, and product number or suite mask pick the edition,
// which follows a space even when it is empty. That space explains the trailing blanks in some
// rows. An unknown edition turns the name into the failure text followed by major.minor. Unnamed
// versions such as 6.4 and 3.51 give an empty name.
TEST(OsName, NameAndEditionTable) {
  auto suite = [](OsVersionRecord r, uint32_t mask) {
    r.suiteMask = mask;
    return r;
  };
  auto r2 = [](OsVersionRecord r) {
    r.serverR2 = true;
    return r;
  };
  auto x64 = [](OsVersionRecord r) {
    // On 5.2 this value turns a type 1 record into "Windows XP Professional x64 Edition".
    r.processorArchitecture = 9;
    return r;
  };
  auto named = [](OsVersionRecord r, std::string name) {
    r.productName = std::move(name);
    return r;
  };
  struct Case {
    OsVersionRecord record;
    // The name expected with default options. The next field is the name with only withEdition
    // set.
    QString name;  // no options
    QString withEdition;
  } cases[] = {
      {Windows(10, 0, 1, 48), "Windows 10", "Windows 10 Professional"},
      {Windows(10, 0, 1, 121), "Windows 10", "Windows 10 Education"},
      // A home edition is not in the table: the name becomes the failure text.
      {Windows(10, 0, 1, 101), "获取失败，请检查版本:10.0", "获取失败，请检查版本:10.0 "},
      // Servers of 10.0 name themselves; an edition the name holds is not repeated.
      {named(Windows(10, 0, 3, 7), "Windows Server 2016 Standard"), "Windows Server 2016 Standard",
       "Windows Server 2016 Standard "},
      {Windows(6, 0, 1, 3), "Windows Vista", "Windows Vista Home Premium Edition"},
      {Windows(6, 0, 3, 8), "Windows Server 2008", "Windows Server 2008 Datacenter Edition"},
      {Windows(6, 1, 1, 1), "Windows 7", "Windows 7 Ultimate Edition"},
      {Windows(6, 1, 3, 7), "Windows Server 2008 R2", "Windows Server 2008 R2 Standard"},
      {Windows(6, 2, 1, 48), "Windows 8", "Windows 8 Professional"},
      {Windows(6, 2, 2, 7), "Windows Server 2012", "Windows Server 2012 Standard"},
      {Windows(6, 3, 1, 4), "Windows 8.1", "Windows 8.1 Enterprise Edition"},
      {Windows(6, 3, 3, 19), "Windows Server 2012 R2",
       "Windows Server 2012 R2 Windows Storage Server 2008 R2 Essentials"},
      {Windows(6, 1, 1, 24), "获取失败，请检查版本:6.1", "获取失败，请检查版本:6.1 "},
      {Windows(5, 0, 1), "Windows 2000", "Windows 2000 Professional"},
      {suite(Windows(5, 0, 3), 0x80 | 0x2), "Windows 2000", "Windows 2000 Datacenter Server"},
      {suite(Windows(5, 0, 3), 0x2), "Windows 2000", "Windows 2000 Advanced Server"},
      {Windows(5, 0, 2), "Windows 2000", "Windows 2000 Server"},
      {Windows(5, 1, 1), "Windows XP", "Windows XP Professional"},
      {suite(Windows(5, 1, 1), 0x200), "Windows XP", "Windows XP Home Edition"},
      {r2(suite(Windows(5, 2, 3), 0x2000)), "Windows Server 2003 R2, ", "Windows Server 2003 R2,  "},
      {suite(Windows(5, 2, 3), 0x2000 | 0x8000), "Windows Storage Server 2003", "Windows Storage Server 2003 "},
      {suite(Windows(5, 2, 3), 0x8000), "Windows Home Server", "Windows Home Server "},
      {x64(Windows(5, 2, 1)), "Windows XP Professional x64 Edition", "Windows XP Professional x64 Edition "},
      {x64(Windows(5, 2, 3)), "Windows Server 2003, ", "Windows Server 2003,  "},
      {Windows(4, 10, 1), "Windows 98", "Windows 98 "},
      {Windows(6, 4, 1, 48), "", " Professional"},
      {Windows(3, 51, 1), "", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.major << "." << c.record.minor << " type " << c.record.productType
                                    << " product " << c.record.productNumber);
    int major = -1, minor = -1;
    EXPECT_EQ(OsName(c.record, &major, &minor), c.name);
    EXPECT_EQ(major, c.record.major);
    EXPECT_EQ(minor, c.record.minor);
    // Both pointers are null: OsName must accept that and still return the name.
    EXPECT_EQ(OsName(c.record, nullptr, nullptr, {.withEdition = true}), c.withEdition);
  }
}

TEST(OsName, ArchitectureServicePackAndBuild) {
  OsVersionRecord seven = Windows(6, 1, 1, 1);
  // Only the low 16 bits count, so 0x1DB0000 | 7601 reports build 7601.
  seven.build = 0x1DB0000 | 7601;  // only the low 16 bits are the build
  seven.servicePack = "Service Pack 1";
  seven.system64Bit = true;
  // All four options are set, in the order withEdition, withArchitecture, withServicePack,
  // withBuild, as the expected text shows.
  const OsNameOptions all{true, true, true, true};
  EXPECT_EQ(OsName(seven, nullptr, nullptr, all), "Windows 7 Ultimate Edition x64 (Service Pack 1,Build:7601)");

  struct Case {
    std::string servicePack, csdVersion, currentBuild;
    int build;
    bool system64Bit;
    OsNameOptions options;
    QString expected;
  } cases[] = {
      {"", "", "", 7601, false, {.withArchitecture = true}, "Windows 7 x86"},
      {"Service Pack 1", "", "", 7601, true, {.withServicePack = true}, "Windows 7 (Service Pack 1)"},
      {"", "Service Pack 2", "", 0, true, {.withServicePack = true}, "Windows 7 (Service Pack 2)"},        // from the
                                                                                                           // registry
      {"SP", "", "", 7601, true, {.withServicePack = true, .withBuild = true}, "Windows 7 (Build:7601)"},  // too short
      {"", "", "9600", 0, true, {.withBuild = true}, "Windows 7 (Build:9600)"},  // build 0: from the registry
      {"", "", "", 0, true, {.withServicePack = true, .withBuild = true}, "Windows 7"},
  };
  // Architecture is x64 or x86 from system64Bit. An empty servicePack falls back to csdVersion,
  // and a two-letter one is dropped. A build of 0 falls back to currentBuild. With nothing left,
  // the parentheses are left out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    OsVersionRecord r = Windows(6, 1, 1, 1);
    r.servicePack = c.servicePack;
    r.csdVersion = c.csdVersion;
    r.currentBuild = c.currentBuild;
    r.build = c.build;
    r.system64Bit = c.system64Bit;
    EXPECT_EQ(OsName(r, nullptr, nullptr, c.options), c.expected);
  }
}

TEST(OsName, UnreadableVersionGivesNothing) {
  int major = 42, minor = 42;
  // A default record is not valid: the result is empty and both outputs keep 42.
  EXPECT_EQ(OsName(OsVersionRecord{}, &major, &minor, {true, true, true, true}), "");
  EXPECT_EQ(major, 42);
  EXPECT_EQ(minor, 42);
}

TEST(OsName, LinuxRecord) {
  const std::string osRelease =
      "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
  OsVersionRecord record = LinuxVersionRecord("6.1.0-18-amd64", "x86_64", osRelease);
  int major = 0, minor = 0;
  // PRETTY_NAME supplies the name, and the release gives major 6 and minor 1. x86_64 shows as x64,
  // and the whole release string is the build.
  EXPECT_EQ(OsName(record, &major, &minor, {true, true, true, true}),
            "Debian GNU/Linux 12 (bookworm) x64 (Build:6.1.0-18-amd64)");
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 1);
  // The edition option adds nothing on Linux.
  EXPECT_EQ(OsName(record, nullptr, nullptr, {.withEdition = true}), "Debian GNU/Linux 12 (bookworm)");

  struct Case {
    std::string release, machine, osRelease;
    QString name;
    int major, minor, architecture;
  } cases[] = {
      {"5.15.0", "aarch64", "NAME='Ubuntu'\r\n", "Ubuntu", 5, 15, 12},  // NAME when there is no PRETTY_NAME
      {"6.8", "i686", "PRETTY_NAME=\"Say \\\"hi\\\"\"", "Say \"hi\"", 6, 8, 0},
      {"weird", "armv7l", "", "Linux", 0, 0, 5},
  };
  // The cases cover four rules. NAME is the fallback, with single quotes and a CR LF ending.
  // Backslash escapes in a quoted value are resolved. A release with no numbers gives 0.0 and the
  // name "Linux". The architecture codes for these machines are 12, 0 and 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    OsVersionRecord r = LinuxVersionRecord(c.release, c.machine, c.osRelease);
    EXPECT_EQ(OsName(r, &major, &minor), c.name);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(r.processorArchitecture, c.architecture);
  }

  // The running system names itself.
  EXPECT_FALSE(OsName().isEmpty());
}

}  // namespace
