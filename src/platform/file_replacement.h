// Writing a new version of a file: it goes to a temporary file beside the
// old one and takes the old one's place only when it is complete, so that a
// reader sees either the old version or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>

/// What the name of the file to replace stands for.
enum class ReplacedName {
  /// The name itself (the bulletin): whatever holds it, a symbolic link
  /// included, gives way to a new regular file; a link's target is never
  /// opened or written. Only an old regular file hands its attributes on.
  Itself,
  /// An output named on the command line: as Itself, a symbolic link
  /// included, except that a name of a descriptor (see DescriptorNamedBy)
  /// writes to that descriptor, and a character device or FIFO named
  /// directly is written directly, opened without waiting for a reader and
  /// without following a link; a block device is refused.
  Output,
  /// As Itself, for a trial of what a replacement would meet (a check of
  /// the board): what the rename and the clean-up need is tested first
  /// (the steps from StickyDirectory on), and no file is made where they would fail;
  /// else the temporary file is made and written as for a replacement,
  /// and FinishReplacement syncs and removes it instead of renaming it. The
  /// old file's attributes are not handed on, and the temporary files of
  /// earlier runs are left alone.
  Trial,
};

/// The step of a replacement that failed, or what kept it from starting.
enum class ReplacementStep {
  Start,
  TemporaryDenied,  // the directory lets no temporary file be made beside the target
  NoReader,         // a FIFO that no program reads
  BlockDevice,      // a block device, never written
  Write,
  Sync,
  Rename,
  Close,
  Remove,  // a trial's file could not be removed
  // What a trial foresees that the rename or the clean-up would meet, the
  // error the one they would fail with (a read-only file, which Windows
  // never replaces, refuses every replacement there at its start):
  StickyDirectory,      // a sticky directory, the old file another user's (and this process not root)
  ImmutableFile,        // the old file is immutable
  AppendOnlyFile,       // the old file is append-only
  ImmutableDirectory,   // the directory is immutable
  AppendOnlyDirectory,  // the directory is append-only: nothing in it can be renamed or removed
  ReadOnlyFile,         // the old file is read-only (Windows)
};

/// Why a replacement step failed: the step and the system's error number;
/// Error 0 when it went well.
struct ReplacementFailure {
  ReplacementStep Step = ReplacementStep::Start;
  int Error = 0;
  explicit operator bool() const { return Error != 0; }
};

/// The failure in words for a message: the system's reason, and for a
/// temporary file that the directory does not allow, a FIFO without a
/// reader and a block device, what that means (ForeseenReplacementText
/// says it for what a trial foresees).
std::string ReplacementFailureText(const ReplacementFailure& failure);

/// A new version of a file while it is being written.
struct FileReplacement {
  int Descriptor = -1;
  std::string TargetPath;     // the name the finished file takes
  std::string TemporaryPath;  // where it is written until then; empty when written directly
  std::string KeptPath;       // where a finished file that could not take the target's name was left, or empty
  bool Direct = false;        // written straight into a descriptor, an existing device or a FIFO
  bool NameTaken = false;     // something had the target's name when the replacement started
  bool Trial = false;         // made to be removed, never renamed (ReplacedName::Trial)
  std::string NotKept;        // the old file's attributes that the new one lacks ("owner and group"), or empty
  int NotKeptError = 0;       // the system's reason for the first of them

  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  /// An unfinished replacement is abandoned.
  ~FileReplacement();
};

/// Starts a new version of path. The temporary file ".NAME.kavro-XXXXXX"
/// (NAME cut so that it fits in the file system's name limit) is created in
/// the target's directory and locked (flock) until the replacement ends; the
/// temporary files of earlier runs for the same name (names with the
/// ".kavro-" marker, which only this project's programs make) that no live
/// run holds are removed; other programs' files of a similar shape stay. An
/// existing regular file hands on its permission bits (without setuid,
/// setgid, sticky and execute bits), its owner and group and its POSIX
/// access ACL where the program may set them (as root); what cannot be kept
/// is named in NotKept and the replacement goes on. Anything else gets the
/// mode 0666 less the umask.
ReplacementFailure StartReplacement(FileReplacement& file, const std::string& path, ReplacedName name);
/// Writes every byte; an interrupted write honours a pending signal first.
ReplacementFailure WriteReplacement(FileReplacement& file, std::string_view bytes);
/// Syncs the file to the disk, honours a pending signal, and then renames it
/// over the target and closes it; a Trial is removed instead of renamed.
/// On failure the temporary file stays until AbandonReplacement (or the
/// destructor) removes it, except where the old file was removed already
/// (DOS, which cannot rename over it): then the new one is never removed,
/// and KeptPath names it.
ReplacementFailure FinishReplacement(FileReplacement& file);
/// Closes the file and removes the unfinished temporary file, if any.
void AbandonReplacement(FileReplacement& file);

/// One line for a warning when attributes were not kept, empty when all
/// were: names the path (made safe to print) and what it lacks.
std::string NotKeptWarning(const FileReplacement& file);

/// Ends what the replacement was doing and makes it a fresh one for path:
/// where each host's StartReplacement begins.
void BeginReplacement(FileReplacement& file, const std::string& path);
/// The part of a temporary name that the host replaces with random letters.
constexpr std::string_view kRandomPart = "XXXXXX";
/// What marks a temporary name as one of this project's programs: the same
/// for every program and every file they replace.
constexpr std::string_view kTemporaryMarker = "kavro-";
/// The temporary file name beside a target of this name, as a mkstemp
/// template (".NAME.kavro-XXXXXX"), for a file system whose names may have
/// nameMax bytes.
std::string TemporaryNameFor(std::string_view name, size_t nameMax);
/// True when a directory entry is a temporary name made from the template:
/// its random part letters and digits, the rest as the template has it.
bool IsTemporaryNameOf(std::string_view entry, std::string_view pattern);

/// Removes the temporary file that a replacement is writing, if any; safe to
/// call from a signal handler.
void RemoveActiveTemporaryFile();

/// The descriptor that an output name stands for: 0, 1 and 2 for
/// /dev/stdin, /dev/stdout and /dev/stderr, N for /dev/fd/N and
/// /proc/self/fd/N (names that are links themselves, never replaced); -1 for
/// any other name, and for every name on a host without them (Windows).
int DescriptorNamedBy(const std::string& path);

/// Whether writing one of the paths may change the file that the other
/// names: each stands for its own directory entry (a symbolic link itself,
/// or the same name in the same directory for a file not there yet) and for
/// the existing file it leads to, also through hard links; a descriptor's
/// name for the descriptor's file. True when any of these meet.
bool MayBeTheSameFile(const std::string& a, const std::string& b);
