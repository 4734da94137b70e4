#pragma once

#include <map>
#include <mutex>
#include <string>

#include "engine/util/Singleton.h"

namespace Ostrel {

// The program's settings: web addresses and the score database's connection, read at start-up
// from plain "key = value" files. The default file in the data folder holds no secret; the
// user's own file is read over it. A key in a [section] is known as "section.key".
//
// Keys starting with "url_" are web addresses: only http and https are taken. Values of keys
// whose name contains "password" are never logged. A malformed line is logged with its file and
// line number and skipped; the rest of the file still counts.
class Settings : public Singleton<Settings> {
  friend class Singleton<Settings>;

 public:
  // Main menu's community panel.
  static constexpr const char* kUrlFacebook = "url_facebook";
  static constexpr const char* kUrlDobs = "url_dobs";
  static constexpr const char* kUrlZandor = "url_zandor";
  static constexpr const char* kUrlCredits = "url_credits";
  // Community screen.
  static constexpr const char* kUrlCommunityBubble1 = "url_community_bubbletext1";
  static constexpr const char* kUrlCommunityBubble2 = "url_community_bubbletext2";
  static constexpr const char* kUrlCommunityWebsite = "url_community_website";
  static constexpr const char* kUrlCommunityFacebook = "url_community_facebook";
  static constexpr const char* kUrlCommunityTwitter = "url_community_twitter";
  // The score service's web address (ends with "/"); its registration page adds "reg.php".
  static constexpr const char* kUrlScoreService = "url_score_service";
  // The score database.
  static constexpr const char* kDbHost = "db_host";
  static constexpr const char* kDbUser = "db_user";
  static constexpr const char* kDbPassword = "db_password";
  static constexpr const char* kDbSchema = "db_schema";
  static constexpr const char* kDbPort = "db_port";

  // Forgets every value, then reads <dataDir>/settings.cfg and the user's own file over it.
  // A missing file is no error (logged as debug).
  void Load(const std::string& dataDir);
  // Reads one file over the values held; false when it cannot be opened.
  bool LoadFile(const std::string& path);
  // Reads a text as if it were a file named origin (for the log lines).
  void LoadText(const std::string& text, const std::string& origin);
  void Clear();

  // The value, or fallback when the key is not set.
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  // A whole number; fallback when unset or not a number in range (logged).
  int GetInt(const std::string& key, int fallback) const;
  bool Has(const std::string& key) const;
  // The score service's registration page: its address + "reg.php"; empty when unset.
  std::string GetRegistrationUrl() const;
  // The database's port: db_port, 3306 by default.
  int GetDbPort() const { return GetInt(kDbPort, 3306); }

  // $XDG_CONFIG_HOME/plonkety-dobs/settings.cfg (when absolute), else
  // $HOME/.config/plonkety-dobs/settings.cfg; empty when neither is set.
  static std::string UserFilePath();
  static bool IsSecretKey(const std::string& key);
  static bool IsAddressKey(const std::string& key);

  // Called by the reader for every line: applies it, or logs why not; false for a refused value.
  bool Apply(const std::string& origin, int line, const std::string& section, const std::string& key,
             const std::string& value);

 private:
  Settings() = default;
  ~Settings() = default;

  mutable std::mutex lock_;
  std::map<std::string, std::string> values_;
};

}  // namespace Ostrel
