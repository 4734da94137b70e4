#pragma once

#include <string>
#include <vector>

// The game opens all its files by paths under "data/", so it runs in the folder that holds the
// game's data/ folder, wherever it was started from.

// The folders that may hold data/, in the order they are tried: the working folder, the
// program's own folder, and the folder that holds the data folder the build made (when that
// one is named data). Each is named once.
std::vector<std::string> DataFolderCandidates(const std::string& workingFolder,
                                              const std::string& programFolder,
                                              const std::string& buildDataFolder);

// Whether folder/data holds the game's data: its language file is there.
bool HoldsGameData(const std::string& folder);

// Makes the first candidate that holds the game's data the working folder. When none does, an
// error box names the data folders tried and the result is false.
bool EnterDataFolder(const std::vector<std::string>& candidates);

// The working folder and the folder of the running program; empty when they cannot be told.
std::string WorkingFolder();
std::string ProgramFolder();
