/*
 * Checks how stored backup paths become restore targets: MapRecordPath turns GBK record bytes plus
 * rules into a target or refuses them, IsBelowFolder compares folders by whole components, and
 * MapSettingsPaths rewrites path values in settings text. kHere restores in place and kTo re-roots
 * every path below a destination folder; both share the same data root and home. Without a
 * destination, a Windows path reaches this machine's data root when it passes through the folders
 * that end that root, matched without regard to case; other Windows paths are refused.
 */
#include "backup/restore_paths.h"
#include "text/qt_codecs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// An empty destination means nothing is re-rooted; the other two values are the data root and the
// home folder that anchors choose between.
const RestorePathRules kHere{QString(), "/home/u/Documents/morvek/soft/", "/home/u"};
const RestorePathRules kTo{"/home/u/restored", "/home/u/Documents/morvek/soft/", "/home/u"};

struct MapCase {
  const char* stored;  // UTF-8, stored as GBK
  const RestorePathRules* rules;
  const char* expected;  // full target; nullptr: skipped
  // Checked only when set: the folder the target is anchored in, the longest of home and data root
  // that holds the path, else the root or the destination.
  const char* anchor = nullptr;
};

TEST(MapRecordPath, PlacesPathsOfThisSystemAndOfWindows) {
  const std::vector<MapCase> cases = {
      // This system's paths go to their own place, anchored in the most specific of the user's folders.
      {"/home/u/a.txt", &kHere, "/home/u/a.txt", "/home/u/"},
      {"/home/u/Documents/morvek/soft/Kavelin/b.ini", &kHere, "/home/u/Documents/morvek/soft/Kavelin/b.ini",
       "/home/u/Documents/morvek/soft/"},
      {"/tmp/笔记.txt", &kHere, "/tmp/笔记.txt", "/"},
      {"/home/user2/a.txt", &kHere, "/home/user2/a.txt", "/"},
      // With a destination folder every path is re-rooted below it.
      {"/tmp/x/a.txt", &kTo, "/home/u/restored/tmp/x/a.txt", "/home/u/restored/"},
      {"C:\\Users\\u\\x.txt", &kTo, "/home/u/restored/C/Users/u/x.txt"},
      {"d:/Music/song.mp3", &kTo, "/home/u/restored/d/Music/song.mp3"},
      {"\\Users\\u\\x.txt", &kTo, "/home/u/restored/Users/u/x.txt"},
      // A Windows data backup lands in this machine's data root, with or without a drive letter.
      {"C:\\Users\\u\\Documents\\morvek\\soft\\Kavelin\\Kavelin.ini", &kHere,
       "/home/u/Documents/morvek/soft/Kavelin/Kavelin.ini", "/home/u/Documents/morvek/soft/"},
      {"\\Users\\u\\Documents\\Morvek\\SOFT\\temp.txt", &kHere, "/home/u/Documents/morvek/soft/temp.txt"},
      // Other Windows paths need a destination folder.
      {"C:\\Users\\u\\x.txt", &kHere, nullptr},
      {"C:\\morvek\\soft", &kHere, nullptr},
      // Traversal and malformed paths stay refused, re-rooted or not.
      {"/tmp/../etc/passwd", &kTo, nullptr},
      {"/tmp//a", &kHere, nullptr},
      {"/tmp/dir/", &kHere, nullptr},
      {"C:\\Users\\..\\..\\x", &kTo, nullptr},
      {"C:\\Users\\\\x", &kTo, nullptr},
      {"C:\\Users\\.\\x", &kTo, nullptr},
      {"C:\\morvek\\soft\\..\\x", &kHere, nullptr},
      {"\\\\server\\share\\x", &kTo, nullptr},
      {"C:x.txt", &kTo, nullptr},
      {"relative.txt", &kTo, nullptr},
      {"", &kTo, nullptr},
  };
  for (const MapCase& c : cases) {
    // Each stored path is turned into GBK bytes first, as records hold them, which is what gives
    // the non-ASCII case its meaning.
    std::optional<RestoreTarget> target = MapRecordPath(QStringToGbk(QString::fromUtf8(c.stored)), *c.rules);
    if (!c.expected) {
      EXPECT_FALSE(target.has_value()) << c.stored;
      continue;
    }
    ASSERT_TRUE(target.has_value()) << c.stored;
    // Full() is read back as UTF-8, so a GBK name must come out of the mapping re-encoded.
    EXPECT_EQ(QString::fromUtf8(target->Full().c_str()), QString::fromUtf8(c.expected)) << c.stored;
    if (c.anchor) {
      EXPECT_EQ(target->anchor, c.anchor) << c.stored;
    }
  }
}

TEST(MapRecordPath, MarksWindowsRecordsAndDataRootMoves) {
  // With no destination the drive and the folders before the data-root part are dropped; with one,
  // the path is kept whole, its drive letter turned into a folder, and dataRootMapped stays false.
  auto moved = MapRecordPath("C:\\a\\morvek\\soft\\x", kHere);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->windows);
  EXPECT_TRUE(moved->dataRootMapped);
  EXPECT_EQ(moved->Folder(), "/home/u/Documents/morvek/soft/");
  auto rerooted = MapRecordPath("C:\\a\\morvek\\soft\\x", kTo);
  ASSERT_TRUE(rerooted);
  EXPECT_FALSE(rerooted->dataRootMapped);
  EXPECT_EQ(rerooted->Full(), "/home/u/restored/C/a/morvek/soft/x");
}

// A trailing slash on the folder makes no difference, a folder is not below itself, and the root
// holds every absolute path; /home/user2 shares characters with /home/u but not a component.
TEST(IsBelowFolder, ComparesWholeComponents) {
  EXPECT_TRUE(IsBelowFolder("/home/u/a", "/home/u"));
  EXPECT_TRUE(IsBelowFolder("/home/u/a", "/home/u/"));
  EXPECT_FALSE(IsBelowFolder("/home/user2/a", "/home/u"));
  EXPECT_FALSE(IsBelowFolder("/home/u", "/home/u"));
  EXPECT_TRUE(IsBelowFolder("/x", "/"));
}

TEST(MapSettingsPaths, MovesTheStoredPathsBelowTheDataRootOnly) {
  // Lines keep their own ending, CRLF or LF, a line with no equals sign passes through, and the
  // space after an equals sign is dropped when its value is rewritten.
  const QString ini = QStringLiteral(
      "[morvek]\r\n"
      "临时记录=C:\\Users\\u\\Documents\\morvek\\soft\\Kavelin\\本地笔记\\a.txt\r\n"
      "背景图 = C:\\Users\\u\\Documents\\morvek\\soft\\Kavelin\\背景图.png\r\n"
      "音乐下载目录=D:\\Music\r\n"
      "其他=C:\\Users\\u\\Documents\\morvek\\soft\\x\r\n"
      "no equals sign\n");
  // The D: value is outside the data root and stays; the last value lies below it yet is kept too,
  // so lying below the root is not enough for a rewrite.
  const QString expected = QStringLiteral(
      "[morvek]\r\n"
      "临时记录=/home/u/Documents/morvek/soft/Kavelin/本地笔记/a.txt\r\n"
      "背景图 =/home/u/Documents/morvek/soft/Kavelin/背景图.png\r\n"
      "音乐下载目录=D:\\Music\r\n"
      "其他=C:\\Users\\u\\Documents\\morvek\\soft\\x\r\n"
      "no equals sign\n");
  // The function takes and returns GBK bytes, so the text is converted on the way in and out.
  EXPECT_EQ(GbkToQString(MapSettingsPaths(QStringToGbk(ini), kHere.dataRoot)), expected);
}

}  // namespace
