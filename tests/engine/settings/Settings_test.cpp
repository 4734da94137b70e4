/*
 * Checks how the settings singleton parses text, validates values, falls back and lets one file
 * override another. Many tests feed text straight to LoadText together with a file name, which
 * then turns up in the logged messages; others go through Load or LoadFile with files on disk.
 * Where a LogCapture is created matters: it sees only what is logged after that point, so its
 * position separates messages of loading from messages of reading.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::Settings;

namespace {

// The singleton is destroyed after each test, so no value loaded by one test is visible in the
// next.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = Settings::GetInstance(); }
  void TearDown() override { Settings::DestroyInstance(); }
  Settings* settings_ = nullptr;
};

// Sets or clears an environment variable while it lives.
class EnvOverride {
 public:
  // A null value means unset. The old value is copied into a string first, because the pointer
  // from getenv may stop being valid once the variable changes.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // Empty means the variable did not exist, which differs from existing with an empty value; the
  // destructor restores either state.
  std::optional<std::string> old_;
};

struct GoodCase {
  const char* text;
  const char* key;
  const char* value;
};

}  // namespace

TEST_F(SettingsTest, ReadsGoodLines) {
  // A value ends at a semicolon after a space, but a # inside an address belongs to it. A section
  // name is joined to its keys with a dot. The byte order mark is a literal of its own because a
  // hex escape takes in all hex digits that follow, and the d and b of db_host are such digits.
  const GoodCase cases[] = {
      {"db_host = scores.example.org", "db_host", "scores.example.org"},
      {"db_host=scores.example.org", "db_host", "scores.example.org"},
      {"  db_user   =   plonks  ", "db_user", "plonks"},
      {"db_password =", "db_password", ""},
      {"db_schema = zeptgames ; the default", "db_schema", "zeptgames"},
      {"url_dobs = https://plonkety-dobs.example.org/", "url_dobs", "https://plonkety-dobs.example.org/"},
      {"url_zandor = http://plonkety-dobs.example.org/a?b=c", "url_zandor",
       "http://plonkety-dobs.example.org/a?b=c"},
      {"url_x = https://plonkety-dobs.example.org/#top", "url_x", "https://plonkety-dobs.example.org/#top"},
      {"db_port : 3307", "db_port", "3307"},
      {"[db]\nhost = h", "db.host", "h"},
      {"\xEF\xBB\xBF"
       "db_host = bom",
       "db_host", "bom"},
      {"db_host = crlf\r\n", "db_host", "crlf"},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Removes the previous row's keys, so Has can only succeed through this row.
    settings_->Clear();
    Testing::LogCapture log;
    settings_->LoadText(c.text, "good.cfg");
    EXPECT_TRUE(settings_->Has(c.key));
    EXPECT_EQ(settings_->Get(c.key), c.value);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(SettingsTest, SkipsMalformedLinesWithTheirNumbers) {
  struct Case {
    const char* line;
  };
  const Case cases[] = {{"just words"}, {"[section"}, {"= no key"}, {"db_host"}, {"db_password hunter22"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    settings_->Clear();
    Testing::LogCapture log;
    // Two comments, an empty line and one good setting come first, so the bad line is the fifth:
    // skipped lines count too.
    settings_->LoadText(std::string("; comment\n# comment\n\ndb_user = a\n") + c.line + "\ndb_schema = s\n",
                        "bad.cfg");
    EXPECT_TRUE(log.Contains("bad.cfg line 5 is malformed")) << "the line and the file named";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(log.Contains("hunter22")) << "a malformed line's text is never logged";
    EXPECT_EQ(settings_->Get("db_user"), "a") << "the lines before still count";
    EXPECT_EQ(settings_->Get("db_schema"), "s") << "the lines after still count";
  }
}

TEST_F(SettingsTest, ReportsEveryMalformedLine) {
  Testing::LogCapture log;
  settings_->LoadText("one\ndb_user = a\ntwo\n  three\n", "f.cfg");
  EXPECT_TRUE(log.Contains("f.cfg line 1 is malformed"));
  EXPECT_TRUE(log.Contains("f.cfg line 3 is malformed"));
  EXPECT_TRUE(log.Contains("f.cfg line 4 is malformed")) << "an indented line continues nothing";
  EXPECT_EQ(settings_->Get("db_user"), "a");
}

TEST_F(SettingsTest, RefusesAddressesThatAreNotWebAddresses) {
  // An address needs the whole scheme, so a bare HTTPS fails, and a control character spoils an
  // otherwise good one. An empty address is refused as well, while an empty password is accepted
  // elsewhere.
  const char* values[] = {"file:///etc/passwd",
                          "javascript:alert(1)",
                          "ftp://plonkety-dobs.example.org/",
                          "plonkety-dobs.example.org",
                          "",
                          "https://a.example.org/\x01x",
                          "HTTPS"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    settings_->Clear();
    // Loaded before the capture begins, so that only messages about the second file are examined.
    settings_->LoadText("url_dobs = https://plonkety-dobs.example.org/", "defaults.cfg");
    Testing::LogCapture log;
    settings_->LoadText(std::string("url_dobs = ") + value, "user.cfg");
    EXPECT_EQ(settings_->Get("url_dobs"), "https://plonkety-dobs.example.org/")
        << "the earlier address stays";
    EXPECT_TRUE(log.Contains("user.cfg line 1: url_dobs is not an http or https address, refused"));
  }
}

TEST_F(SettingsTest, NeverLogsPasswords) {
  Testing::LogCapture log;
  settings_->LoadText("db_password = s3cretpw\n[db]\npassword = s3cretpw2\n", "user.cfg");
  EXPECT_EQ(settings_->Get("db_password"), "s3cretpw");
  // Reading the password as a number fails and gives the fallback 7. A failed conversion is worth
  // logging, so this checks that such a message leaves the value out.
  EXPECT_EQ(settings_->GetInt("db.password", 7), 7);
  // The second password starts with the first, so one search finds either.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("s3cretpw"), std::string::npos) << line;
}

TEST_F(SettingsTest, ReadsNumbersWithAFallback) {
  struct Case {
    const char* text;
    int expected;
    bool logged;
  };
  // An absent port falls back silently, but one that is present and unusable is logged, even when
  // empty. Trailing characters spoil the number, so 33x is not read as 33, and the last value does
  // not fit an int.
  const Case cases[] = {{"", 3306, false},
                        {"db_port = 3307", 3307, false},
                        {"db_port = 33x", 3306, true},
                        {"db_port =", 3306, true},
                        {"db_port = 99999999999999", 3306, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings_->Clear();
    settings_->LoadText(c.text, "n.cfg");
    // Starts after LoadText, so the expected message must come from GetDbPort when it converts the
    // stored text.
    Testing::LogCapture log;
    EXPECT_EQ(settings_->GetDbPort(), c.expected);
    EXPECT_EQ(!log.Lines().empty(), c.logged);
  }
}

TEST_F(SettingsTest, RegistrationPageIsTheServiceAddressPlusRegPhp) {
  // Without a service address there is no page, and the result is empty rather than a bare file
  // name.
  EXPECT_EQ(settings_->GetRegistrationUrl(), "");
  settings_->LoadText("url_score_service = https://scores.plonkety-dobs.example.org/", "a.cfg");
  EXPECT_EQ(settings_->GetRegistrationUrl(), "https://scores.plonkety-dobs.example.org/reg.php");
  // The later load replaces the earlier address. This one lacks a final slash, so one is added
  // before the file name; the first had one and gets no second.
  settings_->LoadText("url_score_service = https://scores.plonkety-dobs.example.org/svc", "b.cfg");
  EXPECT_EQ(settings_->GetRegistrationUrl(), "https://scores.plonkety-dobs.example.org/svc/reg.php");
}

TEST_F(SettingsTest, UserFilePathFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // XDG_CONFIG_HOME counts only when it is an absolute path; a relative or empty one is passed
  // over for HOME. With neither variable the path is empty.
  const Case cases[] = {{"/x/cfg", "/home/p", "/x/cfg/plonkety-dobs/settings.cfg"},
                        {nullptr, "/home/p", "/home/p/.config/plonkety-dobs/settings.cfg"},
                        {"relative", "/home/p", "/home/p/.config/plonkety-dobs/settings.cfg"},
                        {"", "/home/p", "/home/p/.config/plonkety-dobs/settings.cfg"},
                        {nullptr, nullptr, ""}};
  for (const Case& c : cases) {
    EnvOverride xdg("XDG_CONFIG_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(Settings::UserFilePath(), c.expected);
  }
}

TEST_F(SettingsTest, UserFileOverridesTheDefaults) {
  Testing::ScratchDir dir;
  dir.Write("data/settings.cfg",
            "url_dobs = https://plonkety-dobs.example.org/\ndb_host = defaults.example.org\ndb_password =\n");
  dir.Write("config/plonkety-dobs/settings.cfg",
            "db_host = mine.example.org\ndb_password = pw\nurl_dobs = file:///nope\n");
  // The temporary path string lives until this statement ends, which is enough because setenv
  // copies the value.
  EnvOverride xdg("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str());
  settings_->LoadText("stale = 1", "earlier");
  Testing::LogCapture log;
  // Reads the default file from the data folder and then the user's file, whose accepted values
  // win key by key.
  settings_->Load(dir.Path() + "/data");
  EXPECT_FALSE(settings_->Has("stale")) << "Load starts afresh";
  EXPECT_EQ(settings_->Get("db_host"), "mine.example.org");
  EXPECT_EQ(settings_->Get("db_password"), "pw");
  EXPECT_EQ(settings_->Get("url_dobs"), "https://plonkety-dobs.example.org/") << "a refused override";
  // The refused address is reported with the user file's path and its own line number, not those
  // of the default file.
  EXPECT_TRUE(log.Contains("/config/plonkety-dobs/settings.cfg line 3: url_dobs"));
}

TEST_F(SettingsTest, MissingFilesLeaveTheFallbacks) {
  Testing::ScratchDir dir;
  // Points at a folder that does not exist, so the settings of whoever runs the test cannot leak
  // in.
  EnvOverride xdg("XDG_CONFIG_HOME", (dir.Path() + "/none").c_str());
  Testing::LogCapture log;
  settings_->Load(dir.Path() + "/data");
  EXPECT_TRUE(log.Contains("no default settings file"));
  EXPECT_EQ(settings_->Get(Settings::kDbHost, "fallback"), "fallback");
  EXPECT_EQ(settings_->GetDbPort(), 3306);
}

#ifdef PD_DATA_DIR
// The default file of the data folder: every address a web address, no password, no secret.
TEST_F(SettingsTest, DefaultFileHoldsEveryAddressAndNoSecret) {
  Testing::LogCapture log;
  // A fatal check, since the ones below would mean nothing if the file had not been read.
  ASSERT_TRUE(settings_->LoadFile(std::string(PD_DATA_DIR) + "/settings.cfg"));
  EXPECT_TRUE(log.Lines().empty());
  for (const char* key :
       {Settings::kUrlFacebook, Settings::kUrlDobs, Settings::kUrlZandor, Settings::kUrlCredits,
        Settings::kUrlCommunityBubble1, Settings::kUrlCommunityBubble2, Settings::kUrlCommunityWebsite,
        Settings::kUrlCommunityFacebook, Settings::kUrlCommunityTwitter, Settings::kUrlScoreService}) {
    SCOPED_TRACE(key);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(settings_->Get(key).rfind("https://", 0), 0u);
    EXPECT_NE(settings_->Get(key).find(".example.org"), std::string::npos);
  }
  EXPECT_TRUE(settings_->Has(Settings::kDbHost));
  EXPECT_TRUE(settings_->Has(Settings::kDbUser));
  EXPECT_EQ(settings_->Get(Settings::kDbSchema), "zeptgames");
  EXPECT_EQ(settings_->GetDbPort(), 3306);
  // The fallback tells an empty password from an absent one: a missing key would give "unset".
  EXPECT_EQ(settings_->Get(Settings::kDbPassword, "unset"), "");
}
#endif
