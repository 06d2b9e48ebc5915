// Signals that end the program: the bulletin's temporary file goes with it.
#pragma once

/// On the signal, removes the temporary file that CreateText is writing and
/// then ends the program as the signal's default action would. A signal
/// that was ignored when the program started stays ignored (nohup).
void InstallCleanupHandler(int signalNumber);

/// The cleanup handler for the signals that end both programs: SIGTERM and
/// SIGHUP.
void InstallTerminationHandlers();
