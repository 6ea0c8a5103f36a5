/*
 * Tests shell::ConfigFile on a basic.ini in a folder of its own per test. Each test writes the
 * file's raw bytes, loads a fresh ConfigFile, and checks the getters, the saved bytes or what the
 * folder holds. Save is held to writing only ClientId, BasicAddr and FullScreen in the Deploy
 * section while keeping every other line, to replacing the file instead of rewriting it, and to
 * refusing to write over a file it could not read. ReadProblem keeps the reason a load failed, for
 * the terminal to log later.
 */
#include "shell/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "LogCapture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;

class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep concurrent runs and separate tests out of each
    // other's folders.
    m_dir = fs::temp_directory_path() /
            ("vireo-config-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run that never reached TearDown left behind.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_path = (m_dir / "basic.ini").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Binary mode writes CR, LF and BOM bytes exactly as the test gives them.
  void WriteFile(const std::string& content) { std::ofstream(m_path, std::ios::binary) << content; }
  std::string ReadFile() const {
    std::ifstream file(m_path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  std::unique_ptr<shell::ConfigFile> Loaded() const {
    auto config = std::make_unique<shell::ConfigFile>();
    // Load reports nothing back; a failure shows only in the getters and in ReadProblem.
    config->Load(m_path);
    return config;
  }

  fs::path m_dir;
  std::string m_path;
};

TEST_F(ConfigFileTest, MissingFileReadsAsEmptyAndIsNotCreated) {
  auto config = Loaded();
  EXPECT_EQ(config->ClientId(), 0);
  EXPECT_EQ(config->GetBasicAddr(), L"");
  EXPECT_EQ(config->FullScreen(), 0);
  EXPECT_EQ(config->Type(), 0);
  EXPECT_EQ(config->Tray(), 0);
  // Loading alone never creates the file.
  EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(ConfigFileTest, IntegersReadLikeTheSettingsReader) {
  // Leading spaces are skipped, trailing text ends the number, leading text gives 0, a value too
  // large is clamped to 2147483647, and a minus sign is kept.
  const std::pair<std::string, int> cases[] = {
      {"42", 42}, {" 42", 42}, {"42x", 42}, {"x42", 0}, {"", 0},
      {"99999999999", 2147483647}, {"-5", -5},
  };
  for (const auto& [text, value] : cases) {
    // The same text goes to a key in each section, so both sections are held to the same reading.
    WriteFile("[Deploy]\nClientId=" + text + "\n[Version]\ntype=" + text + "\n");
    const auto config = Loaded();
    EXPECT_EQ(config->ClientId(), value) << text;
    EXPECT_EQ(config->Type(), value) << text;
  }
}

TEST_F(ConfigFileTest, ReadsAllKeysWhateverTheirCase) {
  // A BOM, a comment line, CRLF endings, section and key names in any case, and spaces around "="
  // are all accepted.
  WriteFile(
      "\xEF\xBB\xBF; written by hand\r\n[deploy]\r\nclientid = 7\r\nBASICADDR=192.0.2.5:8080\r\n"
      "FullScreen=1\r\n\r\n[VERSION]\r\nType=22\r\nTray=1\r\n");
  const auto config = Loaded();
  EXPECT_EQ(config->ClientId(), 7);
  EXPECT_EQ(config->GetBasicAddr(), L"192.0.2.5:8080");
  EXPECT_EQ(config->FullScreen(), 1);
  EXPECT_EQ(config->Type(), 22);
  EXPECT_EQ(config->Tray(), 1);
}

TEST_F(ConfigFileTest, LongValuesAreCutTo98Characters) {
  std::wstring longAddr;
  // Odd positions hold a character that takes several bytes in UTF-8, so the cut is counted in
  // characters, not bytes.
  for (int i = 0; i < 120; ++i) longAddr += static_cast<wchar_t>(i % 2 ? L'楼' : L'a' + i % 26);
  auto writer = Loaded();
  writer->SetBasicAddr(longAddr);
  writer->Save();
  EXPECT_EQ(Loaded()->GetBasicAddr(), longAddr.substr(0, 98));
}

TEST_F(ConfigFileTest, SaveWritesTheThreeDeployKeysAndKeepsEverythingElse) {
  WriteFile(
      "; school terminal\n[Deploy]\nClientId=3\nNote=keep me\n\n[Version]\ntype=22\ntray=1\n"
      "[Other]\nx=y\n");
  auto config = Loaded();
  config->SetClientId(12);
  config->SetBasicAddr(L"192.0.2.5:8080");
  config->Save();
  // ClientId is changed where it stood; BasicAddr and FullScreen, absent before, are added after
  // the section's last key and before its blank line, FullScreen as 0 since nothing set it.
  EXPECT_EQ(ReadFile(),
            "; school terminal\n[Deploy]\nClientId=12\nNote=keep me\nBasicAddr=192.0.2.5:8080\n"
            "FullScreen=0\n\n[Version]\ntype=22\ntray=1\n[Other]\nx=y\n");
}

TEST_F(ConfigFileTest, SaveCreatesAMissingFile) {
  auto config = Loaded();
  config->SetClientId(5);
  config->SetBasicAddr(L"一号楼:80");
  config->Save();
  // With no file, Save writes just the Deploy section with its three keys.
  EXPECT_EQ(ReadFile(), "[Deploy]\nClientId=5\nBasicAddr=一号楼:80\nFullScreen=0\n");
  EXPECT_EQ(Loaded()->GetBasicAddr(), L"一号楼:80");
}

TEST_F(ConfigFileTest, ResetWipesTheRegistrationInTheFileOnly) {
  WriteFile("[Deploy]\nClientId=12\nBasicAddr=192.0.2.5:8080\nFullScreen=1\n[Version]\ntype=22\n");
  auto config = Loaded();
  config->Reset();
  // Reset writes ClientId 0 and an empty BasicAddr to the file and leaves FullScreen and the other
  // section.
  EXPECT_EQ(ReadFile(), "[Deploy]\nClientId=0\nBasicAddr=\nFullScreen=1\n[Version]\ntype=22\n");
  // The loaded object keeps its values; only a new load sees the reset.
  EXPECT_EQ(config->ClientId(), 12);
  EXPECT_EQ(config->GetBasicAddr(), L"192.0.2.5:8080");
  const auto reloaded = Loaded();
  EXPECT_EQ(reloaded->ClientId(), 0);
  EXPECT_EQ(reloaded->GetBasicAddr(), L"");
  EXPECT_EQ(reloaded->Type(), 22);
}

TEST_F(ConfigFileTest, SaveReplacesTheFileInsteadOfRewritingItInPlace) {
  WriteFile("[Deploy]\nClientId=1\n");
  struct stat before {};
  ASSERT_EQ(stat(m_path.c_str(), &before), 0);
  auto config = Loaded();
  config->SetClientId(2);
  config->Save();
  struct stat after {};
  ASSERT_EQ(stat(m_path.c_str(), &after), 0);
  // A new inode: a reader (or a power cut) sees the old file or the new one, never half of each.
  EXPECT_NE(before.st_ino, after.st_ino);
  // Only basic.ini is left, so no temporary file from the save remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// A file that is there but fails to read (an I/O error, as a failing disk gives)
// must not be taken for an empty one: the save would drop the "Version" section.
TEST_F(ConfigFileTest, ASaveThatCannotReadTheFileLeavesItAlone) {
  WriteFile("[Deploy]\nClientId=1\n[Version]\ntype=22\ntray=1\n");
  auto config = Loaded();
  EXPECT_EQ(config->Type(), 22);
  fs::remove(m_path);
  // Reading the process's memory at address 0 fails with an I/O error.
  fs::create_symlink("/proc/self/mem", m_path);
  LogCapture log;
  config->SetClientId(2);
  config->Save();
  // The link is still there: the save neither replaced nor followed it.
  EXPECT_TRUE(fs::is_symlink(m_path));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "无法读取配置文件，未保存:" + m_path), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
  // The same save over a readable file goes through and keeps the other section.
  fs::remove(m_path);
  WriteFile("[Deploy]\nClientId=1\n[Version]\ntype=22\ntray=1\n");
  // Save reads the file again when saving, so the restored file's Version lines come through.
  config->Save();
  EXPECT_EQ(ReadFile(), "[Deploy]\nClientId=2\nBasicAddr=\nFullScreen=0\n[Version]\ntype=22\ntray=1\n");
}

// Only the terminal that holds the single-instance lock removes them: a second
// start's load must not delete a running terminal's save in progress.
TEST_F(ConfigFileTest, OnlyTheSavesOwnTemporariesAreRemovedAndOnlyWhenAsked) {
  WriteFile("[Deploy]\nClientId=1\n");
  // Both names are basic.ini.tmp- plus six characters, the shape of a save's temporary.
  for (const char* name : {"basic.ini.tmp-a1B2c3", "basic.ini.tmp-XXXXXX"}) std::ofstream(m_dir / name) << "[Deploy]\n";
  // An operator's copies and other files: kept.
  for (const char* name : {"basic.ini.backup", "basic.ini.bak", "basic.ini.a1B2c3", "other.ini.tmp-a1B2c3"})
    std::ofstream(m_dir / name) << "keep";
  const auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto config = Loaded();
  EXPECT_EQ(config->ClientId(), 1);
  // Seven entries: the file, two temporaries and four others.
  EXPECT_EQ(left().size(), 7u) << "a load removes nothing";
  config->RemoveLeftoverTemporaries();
  EXPECT_EQ(left(), (std::vector<std::string>{"basic.ini", "basic.ini.a1B2c3", "basic.ini.backup", "basic.ini.bak",
                                              "other.ini.tmp-a1B2c3"}));
}

// Read before logging starts: the reason is kept for the terminal to log.
TEST_F(ConfigFileTest, AFileThatCannotBeReadSaysWhy) {
  EXPECT_EQ(Loaded()->ReadProblem(), "") << "missing: the defaults, no problem";
  WriteFile("[Deploy]\nClientId=3\n");
  EXPECT_EQ(Loaded()->ReadProblem(), "");
  fs::remove(m_path);
  fs::create_directory(m_path);
  auto config = Loaded();
  EXPECT_EQ(config->ClientId(), 0);
  // The reason is the system's error text for reading a directory.
  EXPECT_EQ(config->ReadProblem(), "Is a directory");
}

// The folder may be shared with other accounts: what one plants where the settings
// should be is never followed, read whole or copied into the next save.
TEST_F(ConfigFileTest, ALinkAFifoOrAnOversizedFileIsRefusedAndNeverCopied) {
  const fs::path secret = m_dir / "private.txt";
  std::ofstream(secret) << "[Deploy]\nClientId=9\nBasicAddr=secret:1\n";
  // A FIFO nobody writes would block a read and /dev/zero never ends; these, like the link to the
  // planted file, are refused before any reading.
  const struct {
    const char* what;
    std::function<void()> plant;
    const char* problem;
  } cases[] = {
      {"a link to another file", [&] { fs::create_symlink(secret, m_path); }, "a link, not followed"},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", m_path); }, "a link, not followed"},
      {"a FIFO nobody writes", [&] { ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0); }, "not a regular file"},
      {"a file over 64 KiB", [&] { WriteFile("[Deploy]\nClientId=4\n" + std::string(64 * 1024, ';')); },
       "larger than 64 KiB"},
  };
  for (const auto& c : cases) {
    fs::remove(m_path);
    c.plant();
    LogCapture log;
    auto config = Loaded();
    EXPECT_EQ(config->ReadProblem(), c.problem) << c.what;
    EXPECT_EQ(config->ClientId(), 0) << c.what;
    EXPECT_EQ(config->GetBasicAddr(), L"") << c.what;
    config->SetClientId(5);
    config->Save();
    // Each refused load makes the next Save refuse too, naming the path and the same reason.
    EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "无法读取配置文件，未保存:" + m_path + " " + c.problem), 1) << c.what;
  }
  std::ifstream kept(secret);
  std::stringstream content;
  content << kept.rdbuf();
  EXPECT_EQ(content.str(), "[Deploy]\nClientId=9\nBasicAddr=secret:1\n") << "the link's target is untouched";
  // At the bound exactly, the file is read.
  fs::remove(m_path);
  const std::string head = "[Deploy]\nClientId=4\n";
  // Exactly 64 KiB is accepted; the refused case above was the header plus 64 KiB, past the bound.
  WriteFile(head + std::string(64 * 1024 - head.size(), ';'));
  EXPECT_EQ(Loaded()->ReadProblem(), "");
  EXPECT_EQ(Loaded()->ClientId(), 4);
}

}  // namespace
