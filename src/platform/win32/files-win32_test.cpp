// The Windows file layer: DOS paths as Windows paths, Windows' error codes,
// names with code page 437 letters, long paths, and replacing a bulletin
// that another program holds open.
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/win32/windows_text.h"
#include "support/process.h"
#include "support/run_end.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

void SetVariable(const char* name, const std::string& value) {
  SetEnvironmentVariableW(WideFromUtf8(name).c_str(), value.empty() ? nullptr : WideFromUtf8(value).c_str());
}

// The names in a directory, as UTF-8.
std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(ApiPath(directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string WriteBulletin(const std::string& stored, const std::string& text) {
  TextFile file;
  CreateText(file, stored);
  WriteFileText(file, text);
  CloseText(file);
  return file.HostPath;
}

class WindowsFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    SetVariable("KAVRO_DRIVE_C", "");
    ClearPendingFailure();
  }
  TemporaryDirectory Directory;
};

TEST_F(WindowsFiles, StoredPathsAreWindowsPaths) {
  // A mapped drive must lead to a folder: the board's old home copied here.
  const std::string old = Directory.Path + "\\oldboard";
  ASSERT_TRUE(CreateDirectoryW(ApiPath(old).c_str(), nullptr));
  std::string oldSlashed = old;
  std::replace(oldSlashed.begin(), oldSlashed.end(), '\\', '/');
  struct Case {
    std::string Stored;
    std::string DriveC;  // KAVRO_DRIVE_C, or empty
    std::string Host;
  } cases[] = {
      {"C:\\BBS\\DATA\\FAREAS.DAT", "", "C:\\BBS\\DATA\\FAREAS.DAT"},  // as it stands
      {"c:/bbs/data/fareas.dat", "", "c:/bbs/data/fareas.dat"},        // slashes, any case
      {"C:\\BBS/TEXT\\", "", "C:\\BBS/TEXT\\"},                       // mixed separators
      {"DATA\\FAREAS.DAT", "", "DATA\\FAREAS.DAT"},                    // the current directory
      {"\\BBS\\X.FA", "", "\\BBS\\X.FA"},                              // the current drive's root
      {"C:\\BBS\\DATA\\FAREAS.DAT", old, old + "\\BBS\\DATA\\FAREAS.DAT"},
      {"c:\\BBS\\TEXT\\", old + "\\", old + "\\BBS\\TEXT\\"},
      {"C:BBS\\X.FA", oldSlashed, oldSlashed + "\\BBS\\X.FA"},
      {"C:\\BBS\\X.FA", "Z:\\", "Z:\\BBS\\X.FA"},                       // a mapped drive root
      {"C:", old, old},
      {"E:\\BBS\\X.FA", old, "E:\\BBS\\X.FA"},                         // only C: is mapped
      {"C:\\FILES\\\x84RGER\\\x9A" "BER.FA", "", "C:\\FILES\\\xC3\xA4RGER\\\xC3\x9C" "BER.FA"},  // CP437 letters
      {"C:\\\xE1\xFF.FA", "", "C:\\\xC3\x9F\xC2\xA0.FA"},              // sharp s, 255 a no-break space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    SetVariable("KAVRO_DRIVE_C", c.DriveC);
    const ResolvedPath resolved = ResolveDosPath(c.Stored, false);
    EXPECT_EQ(resolved.Code, 0);
    EXPECT_EQ(resolved.HostPath, c.Host);
    EXPECT_EQ(SpelledDosPath(c.Stored).HostPath, c.Host);
  }
  // A mapped drive that leads nowhere is named with its variable.
  SetVariable("KAVRO_DRIVE_C", old + "\\gone");
  const ResolvedPath nowhere = ResolveDosPath("C:\\BBS\\X.FA", false);
  EXPECT_EQ(nowhere.Code, kPathNotFound);
  EXPECT_EQ(nowhere.Reason, "KAVRO_DRIVE_C=" + old + "\\gone: no such directory");
}

TEST_F(WindowsFiles, LongPathsTakeTheExtendedForm) {
  EXPECT_EQ(ApiPath("C:\\BBS\\DATA\\FAREAS.DAT"), L"C:\\BBS\\DATA\\FAREAS.DAT");
  const std::string longPath = "C:\\" + std::string(150, 'A') + "\\" + std::string(150, 'B') + "/X.FA";
  const std::wstring api = ApiPath(longPath);
  EXPECT_EQ(api, L"\\\\?\\C:\\" + std::wstring(150, L'A') + L"\\" + std::wstring(150, L'B') + L"\\X.FA");
  EXPECT_EQ(ApiPath("\\\\server\\share\\" + std::string(300, 'C')).rfind(L"\\\\?\\UNC\\server\\share\\", 0), 0u);

  // A bulletin 300 characters deep is written and read back.
  std::string directory = Directory.Path;
  for (const char letter : {'P', 'Q', 'R'}) {
    directory += "\\" + std::string(100, letter);
    ASSERT_TRUE(CreateDirectoryW(ApiPath(directory).c_str(), nullptr)) << GetLastError();
  }
  ASSERT_GT(directory.size(), size_t{MAX_PATH});
  const std::string stored = directory + "\\TOPDL.ANS";
  WriteBulletin(stored, "deep\r\n");
  TextFile in;
  OpenText(in, stored);
  EXPECT_EQ(ReadLineLimited(in, 80), "deep");
  CloseText(in);
}

TEST_F(WindowsFiles, MappedDriveAndCp437NamesReachTheirFiles) {
  SetVariable("KAVRO_DRIVE_C", Directory.Path);
  ASSERT_TRUE(CreateDirectoryW(ApiPath(Directory.Path + "\\Files").c_str(), nullptr));
  const std::string record = "\x01\x02\x03\x04";
  // The file system's own Ä (the narrow file functions would take the
  // name in the ANSI code page).
  const HANDLE made = CreateFileW(ApiPath(Directory.Path + "\\Files\\\xC3\x84RGER.FA").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(made, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(made);

  RecordFile list;
  OpenRecordFile(list, "C:\\FILES\\\x8ERGER.FA", 2);  // 0x8E is Ä; the case of FILES differs
  EXPECT_EQ(RecordCount(list), 2u);
  ReadRecord(list);
  EXPECT_EQ(ReadRecord(list)[1], 0x04);
  EXPECT_EQ(RunEndStatus([&] { ReadRecord(list); }), kDiskReadError);  // past the end
  CloseFile(list);

  WriteBulletin("c:/files/\x94L.ANS", "x");  // 0x94 is ö
  auto names = NamesIn(Directory.Path + "\\Files");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"\xC3\x84RGER.FA", "\xC3\xB6L.ANS"}));
}

TEST_F(WindowsFiles, ErrorCodesFromWindowsErrors) {
  struct Case {
    DWORD Error;
    int Code;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, kAccessDenied},
      {ERROR_INVALID_DRIVE, kPathNotFound},
      {ERROR_INVALID_NAME, kPathNotFound},
      {ERROR_FILENAME_EXCED_RANGE, kPathNotFound},
      {ERROR_BAD_NETPATH, kPathNotFound},
      {ERROR_SHARING_VIOLATION, kAccessDenied},
      {ERROR_LOCK_VIOLATION, kAccessDenied},
      {ERROR_HANDLE_EOF, kDiskReadError},
      {ERROR_DISK_FULL, kDiskWriteError},
      {ERROR_HANDLE_DISK_FULL, kDiskWriteError},
      {ERROR_WRITE_PROTECT, kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeForOpenError(static_cast<int>(c.Error)), c.Code) << c.Error;
    const std::string text = SystemErrorText(static_cast<int>(c.Error));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }

  // The same codes from real failures.
  const std::string here = Directory.Path;
  WriteWholeFile(here + "\\SHORT.DAT", "abc");
  RecordFile file;
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, here + "\\NONE.DAT", 1); }), kFileNotFound);
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, here + "\\NONE\\X.DAT", 1); }), kPathNotFound);
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, here, 1); }), kAccessDenied);  // a directory
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, here + "\\A?B", 1); }), kPathNotFound);
  OpenRecordFile(file, here + "\\SHORT.DAT", 2);
  uint8_t two[4];
  EXPECT_EQ(RunEndStatus([&] { ReadBlock(file, two, 2); }), kDiskReadError);
  TextFile text;
  EXPECT_EQ(RunEndStatus([&] { CreateText(text, here + "\\NONE\\TOPDL.ANS"); }), kPathNotFound);
  EXPECT_EQ(PendingFailure().Operation, IoOperation::CreateText);
}

// The board shows the bulletin to a caller: its handle allows reading by
// others but no deletion, so the new version cannot take its place yet.
// The temporary files of earlier runs for the bulletin go with the next
// replacement, unless a live run holds one open; other names stay, those
// without the programs' marker too.
TEST_F(WindowsFiles, StaleTemporaryFilesGoAndThoseOfLiveRunsStay) {
  const std::string bulletin = Directory.Path + "\\TOPDL.ANS";
  WriteWholeFile(bulletin, "old bulletin");
  WriteWholeFile(Directory.Path + "\\.TOPDL.ANS.kavro-STALE1", "killed run");
  WriteWholeFile(Directory.Path + "\\.TOPDL.ANS.kavro-LIVE01", "live run");
  WriteWholeFile(Directory.Path + "\\.TOPDL.ANS.kavro-NOT-MINE", "other");
  WriteWholeFile(Directory.Path + "\\.TOPDL.ANS.backup", "the sysop's copy");
  WriteWholeFile(Directory.Path + "\\.TOPDL.ANS.7ZJaZW", "another program's temporary file");
  WriteWholeFile(Directory.Path + "\\.OTHER.ANS.kavro-STALE2", "other bulletin");
  // A live run holds its temporary file as the replacement does.
  const HANDLE live = CreateFileW(ApiPath(Directory.Path + "\\.TOPDL.ANS.kavro-LIVE01").c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(live, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunEndStatus([&] { WriteBulletin(bulletin, "new bulletin"); }), 0);
  CloseHandle(live);
  std::vector<std::string> names = NamesIn(Directory.Path);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".OTHER.ANS.kavro-STALE2", ".TOPDL.ANS.7ZJaZW", ".TOPDL.ANS.backup",
                                             ".TOPDL.ANS.kavro-LIVE01", ".TOPDL.ANS.kavro-NOT-MINE", "TOPDL.ANS"}));
  EXPECT_EQ(ReadWholeFile(bulletin), "new bulletin");
}

class HeldBulletin : public WindowsFiles {
 protected:
  void SetUp() override {
    Bulletin = Directory.Path + "\\TOPDL.ANS";
    WriteWholeFile(Bulletin, "old bulletin");
    Holder = CreateFileW(ApiPath(Bulletin).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (Release.joinable()) Release.join();
    if (Holder != INVALID_HANDLE_VALUE) CloseHandle(Holder);
    WindowsFiles::TearDown();
  }
  void ReleaseAfter(DWORD milliseconds) {
    Release = std::thread([this, milliseconds] {
      Sleep(milliseconds);
      CloseHandle(Holder);
      Holder = INVALID_HANDLE_VALUE;
    });
  }
  std::string Bulletin;
  HANDLE Holder = INVALID_HANDLE_VALUE;
  std::thread Release;
};

TEST_F(HeldBulletin, ReplacedOnceReleasedWithinTwoSeconds) {
  ReleaseAfter(600);
  EXPECT_EQ(RunEndStatus([&] { WriteBulletin(Bulletin, "new bulletin"); }), 0);
  EXPECT_EQ(ReadWholeFile(Bulletin), "new bulletin");
  EXPECT_EQ(NamesIn(Directory.Path), std::vector<std::string>{"TOPDL.ANS"});
}

TEST_F(HeldBulletin, HeldLongerFailsWithAccessDeniedAndKeepsTheOldOne) {
  EXPECT_EQ(RunEndStatus([&] { WriteBulletin(Bulletin, "new bulletin"); }), kAccessDenied);
  EXPECT_EQ(PendingFailure().Operation, IoOperation::FinishText);
  EXPECT_EQ(ReadWholeFile(Bulletin), "old bulletin");
  EXPECT_EQ(NamesIn(Directory.Path), std::vector<std::string>{"TOPDL.ANS"}) << "the temporary file is gone";
}

}  // namespace
