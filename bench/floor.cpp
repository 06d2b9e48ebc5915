/* The floor of kavro's area scan: the least work that reads the same lists.
 * It opens each area's .FA in FAREAS.DAT order, reads it whole through one
 * buffer kept across lists (a list larger than the buffer a buffer's worth
 * at a time, so that the records are compared while they are in the
 * processor's cache), closes it, and compares each record's download
 * counter with a threshold; an area named in EXCLUDE.KVR is opened and
 * closed unread, as the scan does. Stored paths are resolved the simplest
 * way that works for kavro-mkboard's boards: the drive letter is the given
 * directory, backslashes are slashes, and the rest is spelled in the given
 * case (the case of every name on disk).
 *
 *   floor FAREAS.DAT DRIVE_DIR upper|lower [EXCLUDE.KVR] [--print]
 *
 * Prints the number of records whose counter is above the threshold, or with
 * --print the path of each list that it would read, one a line, in order.
 *
 * Plain C in all but its two includes: the records' sizes and offsets and
 * the exclusion list's cap come from the program's own headers, so that a
 * change of layout moves the floor with the program (hence built as C++).
 */
#include "bbsfiles/exclusion.h"
#include "bbsfiles/records.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum {
  kPathCapacity = 4096,
  kBufferRecords = 1409,  /* 131,037 bytes, just below 128 KiB */
};

/* The counter that a record must pass, about where the tenth slot of a
 * large board's table ends up. */
static const unsigned kThreshold = 40000;

static char exclusions[kMaxExclusions][kExclusionEntryCapacity + 1];
static size_t exclusionCount;

static void Die(const char* what, const char* path) {
  fprintf(stderr, "floor: %s %s\n", what, path);
  exit(1);
}

/* EXCLUDE.KVR: one entry a line (lines end at CR LF), its first 8 bytes. */
static void LoadExclusions(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return;
  int c;
  size_t length = 0;
  exclusionCount = 1;
  while ((c = getc(file)) != EOF && c != 26) {
    if (c == '\r') {
      if (exclusionCount == kMaxExclusions) break; /* the lines after the cap are left out */
      ++exclusionCount;
      length = 0;
      continue;
    }
    if (c == '\n' && length == 0) continue;
    if (length < kExclusionEntryCapacity) exclusions[exclusionCount - 1][length++] = (char)c;
  }
  fclose(file);
}

static int IsExcluded(const char* name) {
  for (size_t i = 0; i < exclusionCount; ++i)
    if (strcmp(exclusions[i], name) == 0) return 1;
  return 0;
}

/* A counted string of the record: its length byte, then the characters. */
static void CountedText(const unsigned char* record, size_t offset, size_t capacity, char* text) {
  size_t length = record[offset];
  if (length > capacity) length = capacity;
  memcpy(text, record + offset + 1, length);
  text[length] = '\0';
}

int main(int argc, char** argv) {
  int print = argc > 1 && strcmp(argv[argc - 1], "--print") == 0;
  if (print) --argc;
  if (argc < 4 || argc > 5 || (strcmp(argv[3], "upper") != 0 && strcmp(argv[3], "lower") != 0)) {
    fprintf(stderr, "usage: floor FAREAS.DAT DRIVE_DIR upper|lower [EXCLUDE.KVR] [--print]\n");
    return 2;
  }
  const char* drive = argv[2];
  const int lower = strcmp(argv[3], "lower") == 0;
  if (argc == 5) LoadExclusions(argv[4]);
  FILE* table = fopen(argv[1], "rb");
  if (table == NULL) Die("cannot open", argv[1]);

  static unsigned char buffer[kBufferRecords * kFileRecordSize];
  unsigned char record[kFileAreaRecordSize];
  char directory[kFileAreaRecordSize];
  char name[kAreaFileNameCapacity + 1];
  char path[kPathCapacity];
  unsigned long long above = 0;
  while (fread(record, 1, sizeof record, table) == sizeof record) {
    CountedText(record, kAreaFileNameOffset, kAreaFileNameCapacity, name);
    CountedText(record, kAreaDirPathOffset, kFileAreaRecordSize - kAreaDirPathOffset - 1, directory);
    const char* rest = directory[0] != '\0' && directory[1] == ':' ? directory + 2 : directory;
    if (*rest == '\\') ++rest;
    int length = snprintf(path, sizeof path, "%s/%s%s.FA", drive, rest, name);
    if (length < 0 || (size_t)length >= sizeof path) Die("path too long for", name);
    for (char* c = path + strlen(drive) + 1; *c != '\0'; ++c) {
      if (*c == '\\') *c = '/';
      else if (lower && *c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
      else if (!lower && *c >= 'a' && *c <= 'z') *c = (char)(*c - 'a' + 'A');
    }
    const int excluded = IsExcluded(name);
    if (print) {
      if (!excluded) puts(path);
      continue;
    }
    int fd = open(path, O_RDONLY);
    if (fd < 0) Die("cannot open", path);
    size_t size = 0; /* bytes in the buffer, a partial record at most at the start */
    ssize_t n = 1;
    while (!excluded && n > 0) {
      n = read(fd, buffer + size, sizeof buffer - size);
      if (n < 0) Die("cannot read", path);
      size += (size_t)n;
      size_t at = 0;
      for (; at + kFileRecordSize <= size; at += kFileRecordSize) {
        const unsigned downloads = buffer[at + kDownloadsOffset] | (unsigned)buffer[at + kDownloadsOffset + 1] << 8;
        above += downloads > kThreshold;
      }
      memmove(buffer, buffer + at, size - at);
      size -= at;
    }
    close(fd);
  }
  fclose(table);
  if (!print) printf("%llu\n", above);
  return 0;
}
