// Signals that end the program: the bulletin's temporary file goes with it.
#pragma once

/// On the signal, removes the temporary file that CreateText is writing and
/// then ends the program as the signal's default action would. A signal
/// that was ignored when the program started stays ignored (nohup).
void InstallCleanupHandler(int signalNumber);

/// The cleanup handler for the signals that end both programs: SIGTERM and
/// SIGHUP. A file grown past its size limit fails the write (and the run)
/// rather than ending the program half-way through the bulletin.
void InstallTerminationHandlers();

/// Ends the run through the normal path (EndProgram) when a signal that
/// ends the program has been recorded, or a Ctrl-Break is pending; else
/// returns. Called where a system call was interrupted and at safe points.
void HonourSignals();

/// Ctrl-C sets BreakPending instead of ending the program (kavro's
/// Ctrl-Break); the next console output then ends the run.
void InstallBreakFlagHandler();
