/*
 * Builds the sentence in two parts, a fixed cause chosen by the failed step and the system's own
 * error text in parentheses after it.
 */
#include "platform/replacement_hints.h"

#include "platform/fatal.h"

std::string ForeseenReplacementText(const ReplacementFailure& failure) {
  // Each case that breaks must set this first: a null pointer reaching the std::string below would
  // be undefined behaviour.
  const char* cause = nullptr;
  switch (failure.Step) {
    case ReplacementStep::Remove:
      cause = "the trial file made beside it could not be removed and stays there";
      break;
    case ReplacementStep::StickyDirectory:
      cause = "its directory is sticky and the file belongs to another user: only that user, the directory's owner "
              "or root may replace it";
      break;
    case ReplacementStep::ImmutableFile:
      cause = "the file is immutable: nothing may replace it until chattr -i clears its flag";
      break;
    case ReplacementStep::AppendOnlyFile:
      cause = "the file is append-only: nothing may replace it until chattr -a clears its flag";
      break;
    case ReplacementStep::ImmutableDirectory:
      cause = "its directory is immutable: no file may be made or renamed in it until chattr -i clears the "
              "directory's flag";
      break;
    case ReplacementStep::AppendOnlyDirectory:
      cause = "its directory is append-only: no file in it may be renamed or removed until chattr -a clears "
              "the directory's flag";
      break;
    // Clearing this one takes attrib, a Windows command, where the flags above take Linux's
    // chattr; one switch serves both.
    case ReplacementStep::ReadOnlyFile:
      cause = "the file is read-only: a new version may not take its place until attrib -r clears the "
              "attribute";
      break;
    // Returns at once, so the error text never stands without a cause; a step newly added to the
    // enum also lands here, without a compiler warning.
    default: return {};
  }
  // The conversion to std::string is needed because two character pointers cannot be joined with
  // +.
  return std::string(cause) + " (" + SystemErrorText(failure.Error) + ")";
}
