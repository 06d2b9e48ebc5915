// Reading the board's configuration.
#pragma once

/// Reads record 0 of CONFIG.TG in the current directory into Config.
void LoadConfig();
