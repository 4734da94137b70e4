#pragma once

#include <string>

// The folder that the player's own files (profile, high scores) live in: the data folder while
// it can be written, else the player's own folder for game data (OwnDataFolder). An installed
// game's data folder is read-only, and progress that is saved nowhere is lost at exit.
class PlayerFolder {
 public:
  // The data folder "data", untried.
  PlayerFolder() = default;

  // Tries to write a file in dataFolder. When that fails the files live in ownFolder, which is
  // made when missing; the choice is logged. With no ownFolder the data folder stays.
  static PlayerFolder Choose(const std::string& dataFolder, const std::string& ownFolder);

  // Where the file is read: in the own folder when it is used and the file is there, else in
  // the data folder (a profile from before the folder became read-only).
  std::string ReadPath(const std::string& name) const;
  // Where the file is saved.
  std::string SavePath(const std::string& name) const;

 private:
  std::string data_ = "data";
  std::string own_;  // empty while the data folder is used
};

// $XDG_DATA_HOME/plonkety-dobs, else $HOME/.local/share/plonkety-dobs; empty when neither is set.
std::string OwnDataFolder();
