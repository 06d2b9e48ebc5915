// Directories and files made below one directory for the companion tools,
// never through a link: each name is looked at, made and opened relative to
// its parent directory, which is held open meanwhile, and a name that is a
// link is refused. So a link planted while the names are made fails that
// step instead of leading it elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What stands at a name, looked at without following it.
enum class NameKind { Missing, Directory, RegularFile, Link, Other };

/// The error of a step that met a link where it makes or opens a name (a
/// symbolic link, or on Windows any reparse point such as a junction).
constexpr int kLinkInTheWay = -1;

/// A directory held open while names are made in it; let go at its end.
class HeldDirectory {
 public:
  HeldDirectory() = default;
  HeldDirectory(HeldDirectory&& other) noexcept;
  HeldDirectory& operator=(HeldDirectory&& other) noexcept;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  ~HeldDirectory();

  /// Its host path, for messages (and on Windows for the names below it).
  const std::string& Path() const { return path_; }
  /// The host path of a name in it.
  std::string PathOf(const std::string& name) const;
  /// The host's descriptor or handle of it.
  intptr_t Handle() const { return handle_; }

 private:
  friend int HoldDirectory(const std::string& path, HeldDirectory& held);
  friend int HoldSubdirectory(const HeldDirectory& parent, const std::string& name, HeldDirectory& held);
  void Release();
  std::string path_;
  intptr_t handle_ = -1;
};

/// What stands at a host path; the last part is not followed when it is a
/// link. error is the system's when it cannot be looked at (Missing then).
NameKind KindAtPath(const std::string& path, int& error);

/// Holds the existing directory at path (followed if it is a link: the
/// path is the caller's own). 0, or the system error.
int HoldDirectory(const std::string& path, HeldDirectory& held);
/// Holds the directory name in parent, made first when it is missing: 0,
/// kLinkInTheWay, or the system error.
int HoldSubdirectory(const HeldDirectory& parent, const std::string& name, HeldDirectory& held);

/// A file made new below a held directory, open for writing.
class ConfinedFile {
 public:
  ConfinedFile() = default;
  ConfinedFile(const ConfinedFile&) = delete;
  ConfinedFile& operator=(const ConfinedFile&) = delete;
  ~ConfinedFile();

  /// Makes name in parent as a new file: a file of that name is removed
  /// first, so that nothing linked to it changes; a link or a directory
  /// there is refused. 0, kLinkInTheWay, or the system error.
  int Create(const HeldDirectory& parent, const std::string& name);
  /// Writes all of bytes: 0, or the system error.
  int Write(std::string_view bytes);
  /// Closes the file: 0, or the system error.
  int Close();

 private:
  intptr_t handle_ = -1;
};
