// RUNIN REPORT MODE KB PROGRAM [WORD...]: runs PROGRAM (int 21h AH=4Bh)
// with exactly KB kilobytes of conventional memory free, as one block, and
// writes what happened to REPORT, one "NAME VALUE" line each, for the tests
// of tests/kavro_dos_test.cpp. Every other free block is taken first, so the
// program has that block and nothing else. MODE:
//   RUN     one run;
//   LEAST   the run, then a search for the least free memory in which the
//           program still ends with status 0: down in steps of a kilobyte,
//           then by paragraphs within the last one;
//   BREAK   the run, with int 1Bh raised from the timer tick (int 1Ch) as
//           the BIOS does on Ctrl-Break, a few ticks after the program has
//           put its own handler on that vector;
//   CTRLC   the same with int 23h, as DOS does when it finds Ctrl-C;
//   KEY     the same with the Ctrl-C key put in the BIOS's keyboard buffer;
//   CREATE  the run, with int 1Bh raised right after the program's first
//           file creation (int 21h AH=3Ch), while that file is open;
//   READS   the run, with its reads (int 21h AH=3Fh) counted.
// The report:
//   free BYTES       the free memory the (first) run started with
//   status N         the program's status (AH=4Dh), or "exec N", the DOS
//                    error when it could not be started
//   touched BYTES    the bytes of the free memory that the run wrote to, from
//                    the first to the last less the room never touched
//                    between them (the program's heap below and stack above)
//   stack BYTES      from that room's end to the last byte written: the
//                    deepest the stack went
//   raised yes|no    whether the break was raised (the break modes)
//   vectors kept|changed   int 1Bh and int 23h after the run, against before
//   least BYTES      (LEAST) the least free memory the program ran in
//   reads N          (READS) how many reads the program asked DOS for
//   largest BYTES    (READS) the most bytes one of them asked for
#include "platform/dos/dos_calls-dos.h"

#include <cstdio>
#include <cstring>

extern "C" void RuninTimerHook();
extern "C" void RuninDosHook();

// The hooks, and their state in the code segment: they run while the
// program runs, with DS its own. The timer's counts RuninTicks down once
// the watched vector (0000:RuninWatch) differs from RuninWatchBefore; at
// zero it raises what RuninRaise says: 0 int 1Bh, 1 int 23h, 2 the Ctrl-C
// key (scan code 2Eh, character 3) put at the tail of the BIOS's keyboard
// buffer (0040:001Ch the tail, 0040:0080h and 0082h the buffer's bounds),
// as the BIOS's keyboard handler does.
// DOS's, while RuninOnCreate is set, lets DOS do the first AH=3Ch as an int
// would, then raises int 1Bh and returns with DOS's flags (its carry), and
// interrupts allowed again; while RuninCountReads is set, it counts each
// AH=3Fh in RuninReads and keeps the largest CX in RuninLargestRead; every
// other call goes straight on to DOS.
asm(R"(
  .text
  .globl RuninTimerHook, RuninDosHook
  .globl RuninTicks, RuninWatch, RuninWatchBefore, RuninRaise, RuninRaised, RuninOnCreate
  .globl RuninCountReads, RuninReads, RuninLargestRead
  .globl RuninOldTimer, RuninOldDos, RuninSavedStack
RuninTimerHook:
  cmpw $0, %cs:RuninTicks
  je 9f
  pushw %ax
  pushw %bx
  pushw %ds
  xorw %ax, %ax
  movw %ax, %ds
  movw %cs:RuninWatch, %bx
  movw (%bx), %ax
  cmpw %ax, %cs:RuninWatchBefore
  jne 1f
  movw 2(%bx), %ax
  cmpw %ax, %cs:RuninWatchBefore+2
  je 8f
1:
  decw %cs:RuninTicks
  jnz 8f
  movb $1, %cs:RuninRaised
  cmpb $1, %cs:RuninRaise
  je 2f
  ja 3f
  int $0x1B
  jmp 8f
2:
  int $0x23
  jmp 8f
3:
  pushw %si
  movw $0x40, %ax
  movw %ax, %ds
  movw 0x1C, %si
  movw $0x2E03, (%si)
  addw $2, %si
  cmpw 0x82, %si
  jne 4f
  movw 0x80, %si
4:
  movw %si, 0x1C
  popw %si
8:
  popw %ds
  popw %bx
  popw %ax
9:
  ljmpw *%cs:RuninOldTimer

RuninDosHook:
  cmpb $0x3F, %ah
  jne 1f
  cmpb $0, %cs:RuninCountReads
  je 9f
  addl $1, %cs:RuninReads
  cmpw %cx, %cs:RuninLargestRead
  jae 9f
  movw %cx, %cs:RuninLargestRead
  jmp 9f
1:
  cmpb $0x3C, %ah
  jne 9f
  cmpb $0, %cs:RuninOnCreate
  je 9f
  movb $0, %cs:RuninOnCreate
  pushfw
  lcallw *%cs:RuninOldDos
  pushfw
  movb $1, %cs:RuninRaised
  int $0x1B
  popfw
  sti
  lretw $2
9:
  ljmpw *%cs:RuninOldDos

  .balign 4
RuninWatchBefore: .long 0
RuninOldTimer: .long 0
RuninOldDos: .long 0
RuninReads: .long 0
RuninSavedStack: .long 0
  .word 0
RuninTicks: .word 0
RuninWatch: .word 0
RuninLargestRead: .word 0
RuninRaise: .byte 0
RuninRaised: .byte 0
RuninOnCreate: .byte 0
RuninCountReads: .byte 0
)");
extern "C" uint16_t RuninTicks, RuninWatch, RuninLargestRead;
extern "C" uint32_t RuninWatchBefore, RuninOldTimer, RuninOldDos, RuninReads;
extern "C" uint8_t RuninRaise, RuninRaised, RuninOnCreate, RuninCountReads;

namespace {

// The ticks (18.2 a second) between the program's own break handler
// appearing and the break (about a fifth of a second): the program is into
// its work by then, and a board of 100,000 records still being read.
constexpr uint16_t kTicksBeforeBreak = 4;
constexpr uint16_t kParagraphsPerKilobyte = 64;
constexpr int kMaxBlocks = 32;
// What the free memory is filled with before the run, a word at a time.
constexpr uint16_t kPattern = 0xA55A;

// The hooks' state, in the code segment, which DS does not reach: the
// objects' addresses are their offsets there, aligned to their sizes as
// the compiler takes them to be.
void SetInCode(uint16_t& at, uint16_t value) {
  asm volatile("movw %1, %%cs:(%k0)" : : "r"(uint32_t{OffsetOf(&at)}), "r"(value) : "memory");
}
void SetInCode(uint32_t& at, uint32_t value) {
  asm volatile("movl %1, %%cs:(%k0)" : : "r"(uint32_t{OffsetOf(&at)}), "r"(value) : "memory");
}
void SetInCode(uint8_t& at, uint8_t value) {
  asm volatile("movb %1, %%cs:(%k0)" : : "r"(uint32_t{OffsetOf(&at)}), "q"(value) : "memory");
}
uint8_t ReadInCode(const uint8_t& at) {
  uint8_t value;
  asm volatile("movb %%cs:(%k1), %0" : "=q"(value) : "r"(uint32_t{OffsetOf(&at)}) : "memory");
  return value;
}
uint16_t ReadInCode(const uint16_t& at) {
  uint16_t value;
  asm volatile("movw %%cs:(%k1), %0" : "=r"(value) : "r"(uint32_t{OffsetOf(&at)}) : "memory");
  return value;
}
uint32_t ReadInCode(const uint32_t& at) {
  uint32_t value;
  asm volatile("movl %%cs:(%k1), %0" : "=r"(value) : "r"(uint32_t{OffsetOf(&at)}) : "memory");
  return value;
}

uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// The largest free block, in paragraphs (int 21h AH=48h asking for all).
uint16_t LargestFree() { return CallDos({.Ax = 0x4800, .Bx = 0xFFFF}).Bx; }

// int 21h AH=4Ah: the block at the segment resized; whether DOS did it.
bool Resize(uint16_t segment, uint16_t paragraphs) {
  bool carry;
  asm volatile("pushw %%es\n\tmovw %2, %%es\n\tint $0x21\n\tpopw %%es"
               : "+b"(paragraphs), "=@ccc"(carry)
               : "r"(segment), "a"(uint16_t{0x4A00})
               : "memory");
  return !carry;
}

// The filler: the largest block there was, of FillerSize paragraphs, which
// gives back its end as the free block of the run.
uint16_t Filler = 0;
uint16_t FillerSize = 0;

// Takes every free block, the largest (the filler) first.
bool TakeAllFreeMemory() {
  for (int taken = 0; taken < kMaxBlocks; ++taken) {
    const uint16_t largest = LargestFree();
    if (largest == 0) return Filler != 0;
    const DosRegisters r = CallDos({.Ax = 0x4800, .Bx = largest});
    if (r.Carry) return false;
    if (Filler == 0) {
      Filler = r.Ax;
      FillerSize = largest;
    }
  }
  return LargestFree() == 0;
}

// Leaves exactly the paragraphs free, as one block after the filler (its
// header takes a paragraph); their first segment, or 0 when they cannot be
// had.
uint16_t LeaveFree(uint16_t paragraphs) {
  if (paragraphs + 1u >= FillerSize || !Resize(Filler, FillerSize - paragraphs - 1)) return 0;
  if (LargestFree() != paragraphs) return 0;
  return Filler + (FillerSize - paragraphs - 1) + 1;
}

void FillFree(uint16_t start, uint16_t paragraphs) {
  for (uint32_t p = 0; p < paragraphs; ++p)
    for (uint16_t offset = 0; offset < 16; offset += 2) WriteFarWord(static_cast<uint16_t>(start + p), offset, kPattern);
}

struct Footprint {
  uint32_t Touched = 0;
  uint32_t Stack = 0;
};

// What the run wrote into the free memory: the first and last words changed,
// and the longest stretch left as it was between them.
Footprint Measure(uint16_t start, uint16_t paragraphs) {
  const uint32_t words = static_cast<uint32_t>(paragraphs) * 8;
  uint32_t first = words;
  uint32_t last = 0;
  uint32_t roomStart = 0;
  uint32_t roomWords = 0;
  uint32_t runStart = 0;
  bool inRun = false;
  for (uint32_t w = 0; w < words; ++w) {
    const bool same = ReadFarWord(static_cast<uint16_t>(start + w / 8), static_cast<uint16_t>(w % 8 * 2)) == kPattern;
    if (same) {
      if (!inRun) runStart = w;
      inRun = true;
      continue;
    }
    if (first == words) first = w;
    // A stretch left as it was, ended by a changed word after the first.
    if (inRun && runStart > first && w - runStart > roomWords) {
      roomStart = runStart;
      roomWords = w - runStart;
    }
    inRun = false;
    last = w;
  }
  if (first == words) return {};
  Footprint footprint;
  footprint.Touched = (last - first + 1 - roomWords) * 2;
  footprint.Stack = roomWords == 0 ? 0 : (last + 1 - (roomStart + roomWords)) * 2;
  return footprint;
}

// The program's path and its command tail, and the block that EXEC reads.
const char* ProgramPath = nullptr;
uint8_t Tail[128];
uint8_t NoFcb[37];
struct {
  uint16_t Environment = 0;  // a copy of this program's
  uint16_t TailOffset, TailSegment;
  uint16_t Fcb1Offset, Fcb1Segment;
  uint16_t Fcb2Offset, Fcb2Segment;
} ExecBlock;

// int 21h AX=4B00h, then AH=4Dh: the program's status, or -1 - the DOS
// error. DOS may leave any register changed but CS:IP, so the stack's
// place is kept in the code segment and everything else on the stack.
int RunProgram() {
  const uint16_t data = DataSegment();
  ExecBlock.TailOffset = OffsetOf(Tail);
  ExecBlock.TailSegment = data;
  ExecBlock.Fcb1Offset = ExecBlock.Fcb2Offset = OffsetOf(NoFcb);
  ExecBlock.Fcb1Segment = ExecBlock.Fcb2Segment = data;
  uint16_t ax = 0x4B00;
  uint16_t bx = OffsetOf(&ExecBlock);
  uint16_t dx = OffsetOf(ProgramPath);
  bool carry;
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\t"
      "movl %%esp, %%cs:RuninSavedStack\n\tmovw %%ss, %%cs:RuninSavedStack+4\n\t"
      "int $0x21\n\t"
      "cli\n\tmovw %%cs:RuninSavedStack+4, %%ss\n\tmovl %%cs:RuninSavedStack, %%esp\n\tsti\n\t"
      "popl %%edi\n\tpopl %%esi\n\tpopl %%ebp\n\tpopw %%es\n\tpopw %%ds"
      : "+a"(ax), "+b"(bx), "+d"(dx), "=@ccc"(carry)
      :
      : "ecx", "memory");
  if (carry) return -1 - ax;
  return CallDos({.Ax = 0x4D00}).Ax & 0xFF;
}

char Report[1024];
size_t ReportLength = 0;

void Line(const char* name, const char* text) {
  ReportLength += snprintf(Report + ReportLength, sizeof Report - ReportLength, "%s %s\r\n", name, text);
}

void Line(const char* name, uint32_t value) {
  ReportLength += snprintf(Report + ReportLength, sizeof Report - ReportLength, "%s %u\r\n", name, value);
}

void StatusLine(int status) {
  if (status < 0)
    Line("exec", static_cast<uint32_t>(-1 - status));
  else
    Line("status", static_cast<uint32_t>(status));
}

// One run with the paragraphs free: its status, as RunProgram gives it;
// -1 - 8 (not enough memory) when that much cannot be left free.
int RunWith(uint16_t paragraphs, Footprint* footprint) {
  const uint16_t start = LeaveFree(paragraphs);
  if (start == 0) return -1 - 8;
  if (footprint != nullptr) FillFree(start, paragraphs);
  const int status = RunProgram();
  if (footprint != nullptr) *footprint = Measure(start, paragraphs);
  return status;
}

bool Raised() { return ReadInCode(RuninRaised) != 0; }

}  // namespace

// Ends with 0 when the report is written; 1 without its words, 2 when the
// memory cannot be taken, 3 when the report cannot be created.
int main(int argc, char** argv) {
  if (argc < 5) return 1;
  const char* mode = argv[2];
  uint32_t kilobytes = 0;
  for (const char* d = argv[3]; *d >= '0' && *d <= '9'; ++d) kilobytes = kilobytes * 10 + (*d - '0');
  ProgramPath = argv[4];
  size_t tail = 0;
  for (int word = 5; word < argc; ++word) {
    Tail[++tail] = ' ';
    for (const char* c = argv[word]; *c != 0 && tail < sizeof Tail - 2; ++c) Tail[++tail] = static_cast<uint8_t>(*c);
  }
  Tail[0] = static_cast<uint8_t>(tail);
  Tail[tail + 1] = '\r';
  if (!TakeAllFreeMemory()) return 2;

  const bool key = strcmp(mode, "KEY") == 0;
  const bool timer = strcmp(mode, "BREAK") == 0 || strcmp(mode, "CTRLC") == 0 || key;
  const bool onCreate = strcmp(mode, "CREATE") == 0;
  const bool reads = strcmp(mode, "READS") == 0;
  const uint32_t break1B = DosVector(0x1B);
  const uint32_t ctrlC23 = DosVector(0x23);
  const uint32_t oldTimer = DosVector(0x1C);
  const uint32_t oldDos = DosVector(0x21);
  if (timer) {
    const bool ctrlC = strcmp(mode, "CTRLC") == 0;
    const uint8_t watched = ctrlC ? 0x23 : 0x1B;
    SetInCode(RuninWatch, watched * 4);
    SetInCode(RuninWatchBefore, DosVector(watched));
    SetInCode(RuninRaise, ctrlC ? 1 : key ? 2 : 0);
    SetInCode(RuninOldTimer, oldTimer);
    SetInCode(RuninTicks, kTicksBeforeBreak);
    SetDosVector(0x1C, HandlerVector(RuninTimerHook));
  }
  if (onCreate || reads) {
    SetInCode(RuninOldDos, oldDos);
    SetInCode(onCreate ? RuninOnCreate : RuninCountReads, 1);
    SetDosVector(0x21, HandlerVector(RuninDosHook));
  }

  const uint16_t paragraphs = static_cast<uint16_t>(kilobytes * kParagraphsPerKilobyte);
  Footprint footprint;
  const int status = RunWith(paragraphs, &footprint);
  if (timer) {
    SetInCode(RuninTicks, 0);
    SetDosVector(0x1C, oldTimer);
  }
  if (onCreate || reads) {
    SetInCode(RuninOnCreate, 0);
    SetInCode(RuninCountReads, 0);
    SetDosVector(0x21, oldDos);
  }
  Line("free", static_cast<uint32_t>(paragraphs) * 16);
  StatusLine(status);
  Line("touched", footprint.Touched);
  Line("stack", footprint.Stack);
  if (timer || onCreate) Line("raised", Raised() ? "yes" : "no");
  if (reads) {
    Line("reads", ReadInCode(RuninReads));
    Line("largest", ReadInCode(RuninLargestRead));
  }
  Line("vectors", DosVector(0x1B) == break1B && DosVector(0x23) == ctrlC23 ? "kept" : "changed");

  if (strcmp(mode, "LEAST") == 0 && status == 0) {
    // Down a kilobyte at a time to the first that fails, then by halves
    // between it and the last that ran.
    uint16_t ran = paragraphs;
    uint16_t failed = 0;
    while (ran > kParagraphsPerKilobyte) {
      const uint16_t next = ran - kParagraphsPerKilobyte;
      if (RunWith(next, nullptr) != 0) {
        failed = next;
        break;
      }
      ran = next;
    }
    while (ran - failed > 1) {
      const uint16_t middle = failed + (ran - failed) / 2;
      if (RunWith(middle, nullptr) == 0)
        ran = middle;
      else
        failed = middle;
    }
    Line("least", static_cast<uint32_t>(ran) * 16);
  }

  const DosRegisters created = CallDos({.Ax = 0x3C00, .Cx = 0, .Dx = OffsetOf(argv[1])});
  if (created.Carry) return 3;
  CallDos({.Ax = 0x4000, .Bx = created.Ax, .Cx = static_cast<uint16_t>(ReportLength), .Dx = OffsetOf(Report)});
  CallDos({.Ax = 0x3E00, .Bx = created.Ax});
  return 0;
}
