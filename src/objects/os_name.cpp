/*
 * Builds a readable operating-system name from an OsVersionRecord. WindowsName picks the base name
 * from the major and minor version and the product type. OsName then adds an edition: for 5.0 and
 * 5.1 it comes from the product type and suite mask, and for later versions from the product
 * number. Last come the architecture and a bracketed service-pack and build part, each as
 * OsNameOptions asks. A record that is not Windows uses its own product name and gets no edition.
 * The overload without a record reads a fresh one on each call.
 */
#include "objects/os_name.h"

namespace {

constexpr int kWorkstation = 1;
constexpr int kArchitectureX64 = 9;

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes); }

// The name of a Windows version, before the edition check.
QString WindowsName(const OsVersionRecord& r, int major, int minor) {
  bool workstation = r.productType == kWorkstation;
  // 10.0 workstations get a fixed name here; other 10.0 product types take the record's product
  // name.
  if (major == 10 && minor == 0) return workstation ? QStringLiteral("Windows 10") : Text(r.productName);
  if (major == 6) {
    switch (minor) {
      case 0:
        return workstation ? QStringLiteral("Windows Vista") : QStringLiteral("Windows Server 2008");
      case 1:
        return workstation ? QStringLiteral("Windows 7") : QStringLiteral("Windows Server 2008 R2");
      case 2:
        return workstation ? QStringLiteral("Windows 8") : QStringLiteral("Windows Server 2012");
      case 3:
        return workstation ? QStringLiteral("Windows 8.1") : QStringLiteral("Windows Server 2012 R2");
      default:
        return {};
    }
  }
  if (major == 5) {
    switch (minor) {
      case 0:
        return QStringLiteral("Windows 2000");
      case 1:
        return QStringLiteral("Windows XP");
      case 2:
        // The 5.2 checks run in order, so a record with serverR2 set gets that name whatever its
        // suite mask holds.
        if (r.serverR2) return QStringLiteral("Windows Server 2003 R2, ");
        if (r.suiteMask & 0x2000) return QStringLiteral("Windows Storage Server 2003");
        if (r.suiteMask & 0x8000) return QStringLiteral("Windows Home Server");
        if (workstation && r.processorArchitecture == kArchitectureX64)
          return QStringLiteral("Windows XP Professional x64 Edition");
        return QStringLiteral("Windows Server 2003, ");
      default:
        return {};
    }
  }
  if (major == 4 && minor == 10) return QStringLiteral("Windows 98");
  // Versions not listed give empty text, and OsName then starts from an empty name.
  return {};
}

// The service-pack and build part, without the brackets; empty when there is neither.
QString VersionDetails(const OsVersionRecord& r, int build, const OsNameOptions& options) {
  QString servicePack;
  if (options.withServicePack) {
    std::string text = r.servicePack.empty() ? r.csdVersion : r.servicePack;
    // Service-pack texts shorter than three bytes are dropped, and servicePack is used over
    // csdVersion when it is set.
    if (text.size() >= 3) servicePack = Text(text);
  }
  QString buildText;
  // A zero build number falls back to the record's currentBuild text.
  if (options.withBuild) buildText = build != 0 ? QString::number(build) : Text(r.currentBuild);
  if (buildText.isEmpty()) return servicePack;
  // With both parts, "Service Pack 1" and 7601 give "Service Pack 1,Build:7601"; with only the
  // build, the result is "Build:7601".
  if (servicePack.isEmpty()) return QStringLiteral("Build:") + buildText;
  return servicePack + QStringLiteral(",Build:") + buildText;
}

}  // namespace

// Maps a product number to an edition text; numbers without a case give empty text.
QString WindowsEdition(uint32_t productNumber) {
  switch (productNumber) {
    case 1:
      return QStringLiteral("Ultimate Edition");
    case 2:
      return QStringLiteral("Home Basic Edition");
    case 3:
      return QStringLiteral("Home Premium Edition");
    case 4:
      return QStringLiteral("Enterprise Edition");
    case 6:
      return QStringLiteral("Business Edition");
    case 7:
      return QStringLiteral("Standard");
    case 8:
      return QStringLiteral("Datacenter Edition");
    case 9:
      return QStringLiteral("Small Business Server");
    case 10:
      return QStringLiteral("Enterprise Edition");
    case 11:
      return QStringLiteral("Starter Edition");
    case 12:
      return QStringLiteral("Datacenter Edition (core installation)");
    case 13:
      return QStringLiteral("Standard Edition (core installation)");
    case 14:
      return QStringLiteral("Enterprise Edition (core installation)");
    case 15:
      return QStringLiteral("Enterprise Edition for Itanium-based Systems");
    case 16:
      return QStringLiteral("Business N");
    case 17:
      return QStringLiteral("Web Server (full installation)");
    case 18:
      return QStringLiteral("HPC Edition");
    case 19:
      return QStringLiteral("Windows Storage Server 2008 R2 Essentials");
    case 20:
      return QStringLiteral("Storage Server Express");
    case 21:
      return QStringLiteral("Storage Server Standard");
    case 22:
      return QStringLiteral("Storage Server Workgroup");
    case 23:
      return QStringLiteral("Storage Server Enterprise");
    case 25:
      return QStringLiteral("Small Business Server Premium Edition");
    case 48:
      return QStringLiteral("Professional");
    case 121:
      return QStringLiteral("Education");
    default:
      return {};
  }
}

QString OsName(const OsVersionRecord& r, int* major, int* minor, const OsNameOptions& options) {
  if (!r.valid) return {};
  if (major) *major = r.major;
  if (minor) *minor = r.minor;
  // Only the low 16 bits count as the build: 0x0A0023F0 gives 0x23F0, that is 9200.
  const int build = r.build & 0xFFFF;

  QString name;
  QString edition;
  if (r.windows) {
    name = WindowsName(r, r.major, r.minor);
    if (r.major == 5 && r.minor == 0) {
      if (r.productType == kWorkstation)
        edition = QStringLiteral("Professional");
      else if (r.suiteMask & 0x80)
        edition = QStringLiteral("Datacenter Server");
      else if (r.suiteMask & 0x2)
        edition = QStringLiteral("Advanced Server");
      else
        edition = QStringLiteral("Server");
    } else if (r.major == 5 && r.minor == 1) {
      edition = (r.suiteMask & 0x200) ? QStringLiteral("Home Edition") : QStringLiteral("Professional");
    } else if (r.major > 5) {
      edition = WindowsEdition(r.productNumber);
      // An unmapped product number replaces the name with a message that carries the version,
      // ending in "6.1" for version 6.1.
      if (edition.isEmpty()) name = QStringLiteral("获取失败，请检查版本:%1.%2").arg(r.major).arg(r.minor);
    }
  } else {
    // Another system names itself; it has no editions in this sense.
    name = Text(r.productName);
  }

  QString result = name;
  if (options.withEdition && r.windows) {
    // The space goes in before the contains check, so it is added even when the edition itself is
    // left out.
    result += QLatin1Char(' ');
    if (!name.contains(edition)) result += edition;
  }
  if (options.withArchitecture) result += r.system64Bit ? QStringLiteral(" x64") : QStringLiteral(" x86");
  QString details = VersionDetails(r, build, options);
  // Traced: Windows 7 with product number 1, 64-bit, Service Pack 1 and build 7601, with all
  // options on, gives "Windows 7 Ultimate Edition x64 (Service Pack 1,Build:7601)".
  if (!details.isEmpty()) result += QStringLiteral(" (") + details + QLatin1Char(')');
  return result;
}

QString OsName(int* major, int* minor, const OsNameOptions& options) {
  return OsName(ReadOsVersionRecord(), major, minor, options);
}
