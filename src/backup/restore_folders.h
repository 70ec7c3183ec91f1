#pragma once

#include "backup/restore_paths.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An open folder descriptor, closed when the last holder lets go.
class OpenFolder {
 public:
  explicit OpenFolder(int fd, bool made = false) : fd_(fd), made_(made) {}
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int fd() const { return fd_; }
  // Made by this restore: every file in it is one the restore wrote.
  bool made() const { return made_; }

 private:
  int fd_;
  bool made_;
};

// The folders restored files go into. A target's anchor is opened as it is (the user's own folder or
// the one they chose); every folder below it is opened one at a time without following a link, and
// made when missing. So a link planted in a shared folder such as /tmp, or a file standing where a
// folder should be, stops the record instead of redirecting it.
class RestoreFolders {
 public:
  // Hears each folder's full path before it is opened or made.
  using BeforeFolder = std::function<void(const std::string& folder)>;

  // The folder of `target`, or null when it cannot be reached or made.
  std::shared_ptr<OpenFolder> Open(const RestoreTarget& target, const BeforeFolder& before);
  // Removes the folders made since the last KeepMade, newest first.
  void RemoveMade();
  void KeepMade() { made_.clear(); }
  // Lets go of the folders kept open for later records.
  void Clear() { cache_.clear(); }
  std::size_t cached() const { return cache_.size(); }

 private:
  std::shared_ptr<OpenFolder> OpenAnchor(const std::string& anchor);

  std::map<std::string, std::shared_ptr<OpenFolder>> cache_;
  std::vector<std::pair<std::shared_ptr<OpenFolder>, std::string>> made_;  // parent, name
};
