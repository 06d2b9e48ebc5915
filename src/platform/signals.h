// Signals that end the program. The handlers only record the signal; the run
// then ends through its normal path (the temporary file removed as the stack
// unwinds, the screen finished), and the program ends itself with the same
// signal so that its parent sees it as killed.
#pragma once

#include <string_view>

/// On the signal, removes the temporary file that CreateText is writing and
/// then ends the program at once as the signal's default action would (for
/// a program without a run sequence that honours recorded signals). A
/// signal that was ignored when the program started stays ignored (nohup).
void InstallCleanupHandler(int signalNumber);
/// InstallCleanupHandler for every signal that ends the program and that a
/// program can catch (a companion tool's handlers); a file grown past its
/// size limit (SIGXFSZ ignored) fails the write instead of ending it.
void InstallCleanupHandlers();

/// Records the signal for HonourSignals; a second one of the same kind ends
/// the program at once. A signal that was ignored when the program started
/// stays ignored (nohup). No call is restarted after the handler: a waiting
/// system call returns EINTR.
void InstallEndingSignalHandler(int signalNumber);

/// The handlers of both programs: every signal whose default action ends the
/// program and that a program can catch (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
/// SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF) is recorded; SIGPIPE is
/// ignored, so that a closed pipe fails the write instead; a file grown past
/// its size limit (SIGXFSZ ignored) fails the write rather than ending the
/// program half-way through the bulletin.
void InstallTerminationHandlers();

/// Ends the run through the normal path (EndProgram) when a signal that
/// ends the program has been recorded, or a Ctrl-Break is pending; else
/// returns. Called where a system call was interrupted and at safe points.
/// For a recorded signal it ends the run at every call until the run's own
/// ending begins (so that a caller that turns one end into a result cannot
/// make the signal be forgotten); it returns while the stack unwinds and
/// during the ending, so that clean-up code may call it.
void HonourSignals();
/// The signal part of HonourSignals alone (the console's check point).
void HonourEndingSignal();
/// Whether a recorded signal ends the run: on while the run's steps go on,
/// off once its ending (the screen, the messages) has begun.
void AllowSignalsToEndTheRun(bool allowed);

/// The ending signal recorded so far, 0 if none.
int RecordedSignal();
/// The end of the program: the default action of every recorded signal
/// restored (one that comes later ends the program at once, as there is
/// nothing left to clean up); then, when a signal has been recorded,
/// standard streams flushed and the signal raised, so that the program ends
/// as killed by it. Returns when none was recorded.
void EndWithRecordedSignal();

/// The help text's lines on what ends a run from outside and how it ends
/// then, as this host sends it: signals on POSIX, console events on
/// Windows; withCtrlC when Ctrl-C is one of them (velsor), not when the
/// program's own Ctrl-C handling is told apart (kavro's status 255).
std::string_view EndingEventsText(bool withCtrlC);

/// Ctrl-C sets BreakPending instead of ending the program (kavro's
/// Ctrl-Break); the next console output then ends the run.
void InstallBreakFlagHandler();
