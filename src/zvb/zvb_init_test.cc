/*
 * Runs the option parsers, the password check and the init and set commands, and compares exit
 * codes, messages and the bytes left in the settings file. The parser and CheckPassword tests work
 * on plain values. The RunInit and RunSet tests each build a FakePlatform, take the password from
 * a scripted reader and then read the file back. Failures and rival programs are brought in
 * through the faulty file system's hook, which is called with a description such as "Replace
 * zvstuff" and whose status decides whether that operation succeeds. The hook has to be set after
 * the starting installation is made, or it would see the setup's writes too.
 */
#include "zvb/zvb_init.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"
#include "testing/file_door.h"

namespace zv {
namespace {

// What the person at the PC types (or a script feeds), counted.
struct Typist {
  // Read at each call, so a test may change it between two runs, even for a reader it has already
  // handed out.
  std::string password;
  // Shared by the readers of one Typist and not reset between runs: a test with several runs
  // compares the running total, so a run that must not ask leaves it as it was.
  int asked = 0;
  PasswordReader reader() {
    // The reader keeps a pointer to this Typist, not a copy, so the Typist must outlive it. The
    // temporaries passed to RunInit and RunSet below meet this, as the Typist is a local of the
    // test.
    return [this](std::string* typed) {
      ++asked;
      *typed = password;
      return Status::OK();
    };
  }
};

TEST(ParseInitArguments, AcceptsWhatAnInstallationNeeds) {
  InitOptions options;
  std::string error;
  ASSERT_TRUE(ParseInitArguments({"--site", "Smith & Sons", "--name", "1=Anna", "--name",
                                  "33=J\xc3\xbcrgen"},
                                 &options, &error))
      << error;
  EXPECT_EQ(options.settings.site, "Smith & Sons");
  // The size is checked before the names are looked up, since operator[] on a map adds an empty
  // entry for a missing slot and would falsify the count.
  EXPECT_EQ(options.names.size(), 2u);
  EXPECT_EQ(options.names[1], "Anna");
  // Names are stored in code page 437, where the two UTF-8 bytes C3 BC become the one byte 81. The
  // length limit therefore counts characters as the clock stores them, not the bytes typed.
  EXPECT_EQ(options.names[33], "J\x81rgen");
  // Nine characters after the conversion, though ten bytes of UTF-8.
  ASSERT_TRUE(ParseInitArguments({"--name", "2=M\xc3\xbcllerman", "--password"}, &options, &error))
      << error;
  EXPECT_EQ(options.names[2], "M\x81llerman");
}

TEST(ParseInitArguments, RefusesWhatDoesNotFit) {
  const std::vector<std::vector<std::string>> cases = {
      {"--password", "PW"},
      {"--site", "Shop", "--password", "PW", "--name", "1=Anna"},
      {"--password", "PW", "--name", "0=Anna"},
      {"--password", "PW", "--name", "34=Anna"},
      {"--password", "PW", "--name", "x=Anna"},
      {"--password", "PW", "--name", "Anna"},
      {"--password", "PW", "--name", "1="},
      {"--password", "PW", "--name", "1=   "},
      {"--password", "PW", "--name", "1=Maximilian"},
      {"--password", "PW", "--name", "1=An\rna"},
      {"--password", "PW", "--name", "1=Anna", "--name", "1=Bob"},
      {"--password", "PW", "--site", std::string(36, 'x')},
      {"--password", "PW", "extra"},
  };
  for (const auto& args : cases) {
    // Options and error are new for each case, so a reason left by an earlier refusal cannot pass
    // for one given by this case.
    InitOptions options;
    std::string error;
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_FALSE(ParseInitArguments(args, &options, &error)) << joined;
    // A refusal without a reason would leave the user with an empty message, so the text is
    // required as well as the false result.
    EXPECT_FALSE(error.empty()) << joined;
  }
}

// The installation settings, as options of init and of set, and the
// records they write.
TEST(InstallationSettings, EachOptionItsRecord) {
  InitOptions options;
  std::string error;
  ASSERT_TRUE(ParseInitArguments(
                  {"--password", "--item-word", "job", "--column-word", "JOB NO", "--drive",
                   "c", "--shell", "yes", "--macro-up", "PARTS", "--macro-down", "", "--macro-right",
                   "  Fini", "--macro-left", "caf\xc3\xa9", "--history-limit", "2500", "--site",
                   "Shop"},
                  &options, &error))
      << error;
  // The old value "e-unused" has a different character in both places that the options write, so
  // each replacement shows: "e" becomes "C" from --drive c, "-" becomes "X" from --shell yes, and
  // "unused" is kept and padded to ten characters.
  const auto records = SettingsRecords(options.settings, "e-unused");
  const std::vector<std::pair<int, std::string>> expected = {
      {kItemWordRecord, "job"},          {kHeaderWordRecord, "JOB NO"},
      {kBackupOptionsRecord, "CXunused  "}, {kMacroUpRecord, "PARTS"},
      {kMacroDownRecord, ""},             {kMacroRightRecord, "  Fini"},
      {kMacroLeftRecord, "caf\x82"},      {kHistoryLimitRecord, "2500"},
  };
  // The comparison covers the order of the records too. An empty --macro-down still yields a
  // record with empty text, which clears the macro, while an option not given yields no record.
  // The blanks before "Fini" are kept, as a macro may begin with blanks though the item word may
  // not.
  EXPECT_EQ(records, expected);
  EXPECT_EQ(options.settings.site, "Shop");

  // The DOS-shell permission alone keeps the drive letter, and the other way round.
  InstallationSettings settings;
  // Forbidding the shell key writes a blank as the second character: "AX" becomes "A" and nine
  // blanks.
  ASSERT_TRUE(ParseSetArguments({"--shell", "no"}, &settings, &error)) << error;
  EXPECT_EQ(SettingsRecords(settings, "AX"), (std::vector<std::pair<int, std::string>>{
                                                 {kBackupOptionsRecord, "A         "}}));
  // The same settings object is parsed into again. The "X" stays in the result because the earlier
  // --shell no is not carried over: each parse begins with no setting given. Were it carried over,
  // the record would hold "D" and blanks.
  ASSERT_TRUE(ParseSetArguments({"--drive", "D"}, &settings, &error)) << error;
  EXPECT_EQ(SettingsRecords(settings, "AX"), (std::vector<std::pair<int, std::string>>{
                                                 {kBackupOptionsRecord, "DX        "}}));
}

TEST(InstallationSettings, BadValuesAreRefusedInPlainWords) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  // The values lie just outside the limits where there is one: 11 characters for an item word of
  // at most 10, 99 and 10001 for a history limit of 100 to 10000, 36 for a site name of 35. The
  // value 99999999999 does not fit a 32-bit int, so it must be refused rather than wrapped into
  // some number that passes.
  const Case cases[] = {
      {{"--item-word", ""}, "--item-word takes 1 to 10 printable characters"},
      {{"--item-word", "work orders"}, "--item-word takes 1 to 10 printable characters"},
      {{"--item-word", " job"}, "--item-word takes a word without blanks at its ends"},
      {{"--column-word", "W.ORDER NO"}, "--column-word takes 1 to 8 printable characters"},
      {{"--drive", "E"}, "--drive takes one of the letters A, B, C and D"},
      {{"--drive", "AB"}, "--drive takes one of the letters A, B, C and D"},
      {{"--shell", "X"}, "--shell takes yes or no"},
      {{"--macro-up", "WAITING FOR"}, "--macro-up takes at most 10 printable characters"},
      {{"--macro-left", "a\tb"}, "--macro-left takes at most 10 printable characters"},
      {{"--history-limit", "99"}, "--history-limit takes a whole number from 100 to 10000"},
      {{"--history-limit", "10001"}, "--history-limit takes a whole number from 100 to 10000"},
      {{"--history-limit", "2500.5"}, "--history-limit takes a whole number from 100 to 10000"},
      {{"--history-limit", "99999999999"}, "--history-limit takes a whole number from 100 to 10000"},
      {{"--site", std::string(36, 'x')}, "--site takes at most 35 printable characters"},
      {{"--colour", "red"}, "Unknown argument: --colour"},
      {{"--drive"}, "--drive needs a value"},
      {{}, "Nothing to set"},
      {{"--password", "PW"},
       "The password is never taken from the command line, where every user of the PC can read "
       "it: give --password alone and type it when asked, or feed it on standard input, as in "
       "printf '%s\\n' NEWPW | ZVb.exe set --password"},
      {{"--name", "1=Anna"}, "--name is not set here: the names have their screen in the "
                             "maintenance menu (N)"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    InstallationSettings settings;
    std::string error;
    EXPECT_FALSE(ParseSetArguments(c.args, &settings, &error));
    EXPECT_EQ(error, c.said);
    // These cases have answers that belong to set alone: init may be given no arguments, takes
    // --name itself, and would not tell the user to run "set --password". The empty list is tested
    // first because args[0] does not exist there.
    if (c.args.empty() || c.args[0] == "--password" || c.args[0] == "--name") continue;
    // A valid name goes first, so the refusal can come only from the case's own arguments, and
    // init must give the same words as set.
    std::vector<std::string> init = {"--name", "1=Anna"};
    init.insert(init.end(), c.args.begin(), c.args.end());
    InitOptions options;
    EXPECT_FALSE(ParseInitArguments(init, &options, &error));
    EXPECT_EQ(error, c.said);
  }
}

// What the password may hold: what the clock's password entry takes (the
// digits, the letters, small ones as capitals, at most nine, no leading 0,
// which the entry drops); anything else is refused, never dropped.
TEST(CheckPassword, TakesWhatThePasswordEntryTakes) {
  // Each pair is what is typed and what is stored; nullptr marks a password that must be refused.
  // "Z0" passes and "0123" does not, because a 0 is barred only at the beginning.
  const std::pair<const char*, const char*> cases[] = {
      {"abc12", "ABC12"}, {"1", "1"},       {"123456789", "123456789"}, {"Z0", "Z0"},
      {"", nullptr},      {"1234567890", nullptr}, {"AB-1", nullptr},  {"AB 1", nullptr},
      {"\xc3\xbc", nullptr}, {"new-pw!", nullptr}, {"0123", nullptr},   {" PW", nullptr},
  };
  for (const auto& [typed, stored] : cases) {
    // The starting text shows whether a refusal wrote to the output: the caller's password must be
    // left alone unless the check succeeds.
    std::string password = "unchanged", error;
    EXPECT_EQ(CheckPassword(typed, &password, &error), stored != nullptr) << typed;
    if (stored != nullptr) {
      EXPECT_EQ(password, stored);
    } else {
      EXPECT_EQ(password, "unchanged") << typed;
      // Only the first 60 characters are compared, up to "A-", so the rest of the sentence may be
      // reworded without touching this test.
      EXPECT_EQ(error.substr(0, 60), "A password holds 1 to 9 of the digits 0-9 and the letters A-") << typed;
    }
  }
}

TEST(RunInit, WritesTheInstallationSettings) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  std::string message;
  // Small letters on purpose: the file must hold "PW", since the clock's entry takes letters as
  // capitals.
  Typist typist{"pw"};
  ASSERT_EQ(RunInit(platform.Files(),
                    {"--site", "Smith", "--drive", "a", "--macro-left", "OK", "--history-limit",
                     "500"},
                    typist.reader(), &message),
            0)
      << message;
  std::string data;
  // The whole file is read once and the records are cut out of it, so the checks below look at
  // what is on the disc and not at anything RunInit returned.
  ASSERT_TRUE(SettingsFile(platform.Files()).ReadAll(&data).ok());
  EXPECT_EQ(SettingsRecordOf(data, kBackupOptionsRecord), Pad("A", 10));
  EXPECT_EQ(SettingsRecordOf(data, kMacroLeftRecord), Pad("OK", 10));
  EXPECT_EQ(SettingsRecordOf(data, kHistoryLimitRecord), Pad("500", 10));
  // The site name stands at byte 30 of the file and is 35 characters long. It is not among the
  // records of SettingsRecords, so it is checked by its position.
  EXPECT_EQ(DeriveSiteName(data.substr(30, 35)), Pad("Smith", 35));
  EXPECT_EQ(SettingsRecordOf(data, kLogMarkRecord), LogMarkText(0, ""));  // an empty history
  // The password is kept in a stored form, not as plain text, so it is turned back before it is
  // compared.
  EXPECT_EQ(PasswordFromStored(SettingsRecordOf(data, kPasswordRecord)), Pad("PW", 10));
  EXPECT_EQ(typist.asked, 1);

  // Without --history-limit the largest: a week of a shop's entries.
  FakePlatform fresh(2027, 1, 5, "08:00:00");
  // No arguments at all is a valid init: the password is asked for even without --password.
  ASSERT_EQ(RunInit(fresh.Files(), {}, typist.reader(), &message), 0) << message;
  ASSERT_TRUE(SettingsFile(fresh.Files()).ReadAll(&data).ok());
  EXPECT_EQ(SettingsRecordOf(data, kHistoryLimitRecord), Pad("10000", 10));
  EXPECT_EQ(DeriveHistoryLimit(SettingsRecordOf(data, kHistoryLimitRecord)), 10000);
}

// A password that was not read, or does not fit, makes no installation.
TEST(RunInit, MakesNothingWithoutAGoodPassword) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  std::string message;
  // Stands for a reader that fails, for example at the end of the input. Its reason must reach the
  // user, followed by the statement that nothing has been changed.
  const PasswordReader nothing = [](std::string*) {
    return Status::Error("No password came on standard input (one line is read)");
  };
  EXPECT_EQ(RunInit(platform.Files(), {"--name", "1=Anna"}, nothing, &message), 1);
  EXPECT_EQ(message, "No password came on standard input (one line is read). Nothing has been changed.");
  EXPECT_FALSE(platform.Files().Exists(kSettingsFile));
  Typist typist{"new-pw!"};
  EXPECT_EQ(RunInit(platform.Files(), {"--name", "1=Anna"}, typist.reader(), &message), 1);
  // Searched for rather than compared whole, because the message also carries the reason from
  // CheckPassword.
  EXPECT_NE(message.find("The password typed does not fit. Nothing has been changed."),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find("new-pw"), std::string::npos);  // the secret is not repeated
  EXPECT_FALSE(platform.Files().Exists(kSettingsFile));
  // Bad arguments are refused before anything is asked.
  EXPECT_EQ(RunInit(platform.Files(), {"--password", "SECRET"}, typist.reader(), &message), 2);
  // The one question came from the "new-pw!" run. The failing reader above is not counted, and the
  // run with bad arguments added nothing.
  EXPECT_EQ(typist.asked, 1);
}

TEST(RunSet, ChangesTheRecordsInOneWrite) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  test_support::NewInstallation(platform, "PW", {{1, "ANNA"}}, "Old Site");
  FaultyFileSystem& files = platform.faulty_files();
  // An "X" is put in the second place beforehand, so the test can see that --drive alone leaves
  // the shell permission standing.
  ASSERT_TRUE(test_support::Door(files).WriteRecord(kBackupOptionsRecord, "BX").ok());
  std::string before;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &before).ok());
  std::vector<std::string> writes;
  // Notes each operation reported and lets it go on by returning OK. It is set only now, so the
  // list holds what RunSet does and not the writes that made the installation.
  files.before = [&](int, const std::string& what) {
    writes.push_back(what);
    return Status::OK();
  };
  std::string message;
  Typist typist{"new1"};
  ASSERT_EQ(RunSet(files, {"--site", "A New Site Name", "--drive", "c", "--password", "--item-word",
                           "job"},
                   std::nullopt, "01-05-2027", typist.reader(), &message),
            0)
      << message;
  // All or none: a new settings file renamed into place.
  EXPECT_EQ(writes, std::vector<std::string>{"Replace zvstuff"});
  // Seven records from four options: the item word, the backup options and the password take one
  // each, and the site name fills 40 bytes, which is four records of ten.
  EXPECT_EQ(message, "Set 7 settings records in zvstuff.");
  std::string after;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &after).ok());
  EXPECT_EQ(SettingsRecordOf(after, kItemWordRecord), Pad("job", 10));
  EXPECT_EQ(SettingsRecordOf(after, kBackupOptionsRecord), Pad("CX", 10));
  // The new name is compared over the full 40 bytes, so a remainder of the old name behind it
  // would be noticed.
  EXPECT_EQ(after.substr(30, 40), Pad("A New Site Name", 40));
  EXPECT_EQ(PasswordFromStored(SettingsRecordOf(after, kPasswordRecord)), Pad("NEW1", 10));
  // Nothing else changed.
  std::string expected = before;
  SetField(expected, 0, 10, "job");
  SetField(expected, 30, 40, "A New Site Name");
  SetField(expected, 80, 10, "CX");
  SetField(expected, 140, 10, StoredPassword("NEW1"));
  EXPECT_EQ(after, expected);
}

TEST(RunSet, RefusedOrNotPossible) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FileSystem& files = platform.Files();
  std::string message;
  Typist typist{"NEW"};
  // There is no settings file yet. set must fail with 1 and must not create one, which is the work
  // of init.
  EXPECT_EQ(RunSet(files, {"--drive", "A"}, std::nullopt, "01-05-2027", typist.reader(), &message), 1);
  EXPECT_EQ(message, "The settings file zvstuff cannot be used: File not found. Nothing has been set.");
  EXPECT_FALSE(files.Exists(kSettingsFile));

  test_support::NewInstallation(platform, "PW", {}, "");
  std::string before;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &before).ok());
  // The caller finds out that the folder is held and passes the reason in. RunSet puts it before
  // "Nothing has been set." and returns 3, which keeps this case apart from a failure (1) and bad
  // arguments (2).
  EXPECT_EQ(RunSet(files, {"--password"}, "A time clock (process 42) runs on this folder.",
                   "01-05-2027", typist.reader(), &message),
            3);
  EXPECT_EQ(message, "A time clock (process 42) runs on this folder. Nothing has been set.");
  EXPECT_EQ(typist.asked, 0);  // not asked for what cannot be done
  EXPECT_EQ(RunSet(files, {"--drive", "Z"}, std::nullopt, "01-05-2027", typist.reader(), &message), 2);
  // A password that the entry would not take is refused, not cut down to one it takes.
  typist.password = "new-pw!";
  // The drive is valid here, but it must not be written either: one bad value stops the whole
  // change.
  EXPECT_EQ(RunSet(files, {"--password", "--drive", "A"}, std::nullopt, "01-05-2027", typist.reader(), &message),
            1);
  EXPECT_NE(message.find("The password typed does not fit. Nothing has been changed."),
            std::string::npos)
      << message;
  std::string after;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &after).ok());
  // One comparison covers the three runs since `before` was read: the refused one, the one with
  // bad arguments and the one with the unfit password.
  EXPECT_EQ(after, before);
}

// The settings file's own sync fails: nothing is set. The folder's sync
// after the rename fails: the records are set, but that is no plain
// success, and nothing more is changed in this run.
TEST(RunSet, AFailedSyncIsNoSuccess) {
  struct Case {
    const char* what;
    // The code alone tells RunSet how far the replacing got: with kIOError the old file still
    // stands, with kNotDurable the new one is already in place.
    StatusCode code;
    std::string message;
    // Whether the new item word is in the file afterwards. The exit code is 1 in both cases, so
    // only the message and the file tell them apart.
    bool set;
  };
  const Case cases[] = {
      {"the new file's sync fails", StatusCode::kIOError,
       "The settings could not be written: Not ready. Nothing has been set.", false},
      {"the folder's sync fails", StatusCode::kNotDurable,
       "Set 1 settings record in zvstuff, but the disc failed to store them safely (Not ready); "
       "check them after the next start.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform(2027, 1, 5, "08:00:00");
    test_support::NewInstallation(platform, "PW", {{1, "ANNA"}}, "Old Site");
    FaultyFileSystem& files = platform.faulty_files();
    // Both failures are raised at the same operation, the replacing of zvstuff, with the case's
    // own status code; other operations go through.
    files.before = [&c](int, const std::string& what) {
      return what == "Replace zvstuff" ? Status::Error(c.code, "Not ready") : Status::OK();
    };
    std::string message;
    Typist typist{"PW"};
    EXPECT_EQ(RunSet(files, {"--item-word", "job"}, std::nullopt, "01-05-2027", typist.reader(), &message), 1);
    EXPECT_EQ(message, c.message);
    std::string after;
    ASSERT_TRUE(files.ReadAll(kSettingsFile, &after).ok());
    // Compares two truth values, so it also fails when the word is in the file though the message
    // says that nothing has been set.
    EXPECT_EQ(SettingsRecordOf(after, kItemWordRecord) == Pad("job", 10), c.set);
  }
}

TEST(RunInit, CreatesOnceAndNeverOverwrites) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FileSystem& files = platform.Files();
  std::string message;
  Typist typist{"pw"};
  EXPECT_EQ(RunInit(files, {}, typist.reader(), &message), 0) << message;
  SettingsFile settings(files);
  // A new settings file has its full length at once, with no options given.
  EXPECT_EQ(settings.Length(), 3000);
  std::string stored;
  ASSERT_TRUE(settings.Read(kPasswordRecord, &stored).ok());
  EXPECT_EQ(PasswordFromStored(stored), Pad("PW", 10));
  std::string before;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &before).ok());

  // A different password and a name are offered the second time, so an overwrite would show in the
  // bytes compared at the end.
  typist.password = "OTHER";
  EXPECT_EQ(RunInit(files, {"--name", "1=Anna"}, typist.reader(), &message), 1);
  EXPECT_NE(message.find("already exists"), std::string::npos);
  // Still the one question of the first run: the existing file is noticed before the password is
  // read.
  EXPECT_EQ(typist.asked, 1);  // not asked for what cannot be done
  std::string after;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &after).ok());
  EXPECT_EQ(after, before);
}

// A second "ZVb.exe init" makes the settings file after this one looked:
// the file it made stays as it is.
TEST(RunInit, NeverOverAFileMadeInBetween) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FaultyFileSystem& files = platform.faulty_files();
  // Plays the second program. At the first operation whose description names the settings file
  // while that file is missing, it creates it, which is after RunInit's own look and before its
  // write. The test for existence keeps it from writing a second time.
  files.before = [&](int, const std::string& what) {
    if (what.find(kSettingsFile) != std::string::npos && !files.Exists(kSettingsFile)) {
      // Written past the faulty file system, straight to the disc, so the hook does not call
      // itself. The temporary stream is closed at the end of the statement, and the file is
      // complete before the operation goes on.
      std::ofstream(platform.DataPath(kSettingsFile)) << "made in between";
    }
    // OK lets the operation proceed, so the refusal must come from the creating step itself
    // finding the file there, not from an injected error.
    return Status::OK();
  };
  std::string message;
  Typist typist{"PW"};
  EXPECT_EQ(RunInit(files, {"--name", "1=Anna"}, typist.reader(), &message), 1);
  EXPECT_NE(message.find("already exists"), std::string::npos) << message;
  files.before = nullptr;
  std::string data;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &data).ok());
  EXPECT_EQ(data, "made in between");
  // The losing run must also clear away its own unfinished file, or it would stay in the folder
  // beside the other program's settings.
  EXPECT_FALSE(files.Exists("zvstuff.new"));
}

TEST(RunInit, ReportsAFailedWrite) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  // With 0 no write succeeds, so the very first one of RunInit fails.
  platform.faulty_files().FailWritesAfter(0);
  std::string message;
  Typist typist{"PW"};
  EXPECT_EQ(RunInit(platform.Files(), {}, typist.reader(), &message), 1);
  EXPECT_NE(message.find("Disk full"), std::string::npos);
  // After the failure no settings file may stand there, not even a partial one: a later init would
  // refuse because of it.
  EXPECT_FALSE(platform.Files().Exists(kSettingsFile));
}

// A settings file made anew beside the data of a running installation (the
// way out of error 20, or the first start on an older installation's
// files) takes the history on the disc as done: the next start carries
// nothing out again. A work order removed since its last entry (ORDSCAN
// files no entry) stays removed, a last clock-out does not set the hours
// over the ones the file holds, and no byte of the history goes; a history
// that is not whole entries is told, not cut.
TEST(RunInit, BesideExistingDataTheNextStartCarriesNothingOut) {
  // Work order 555 is in the history alone, as its last entry, and order 100 in the work order
  // file alone. Were the last entry carried out again, 555 would come back.
  const std::string removed =
      test_support::WorkOrderRecord("555", "ANNA", " 1-04-2027", " 8:00", " 2", " 1.00", "SHIPPED");
  const std::string kept =
      test_support::WorkOrderRecord("100", "BOB", " 1-04-2027", " 9:00", " 2", " 2.00", "DONE");
  // An entry is 74 characters and a line end, 76 bytes in all. Its 9.50 hours must not be written
  // to the settings file made a moment before.
  const std::string clock_out =
      Pad(ClockingEntry(Pad("ANNA", 10), " 1-04-2027", "16:00", " 9.50", "Clocking out. (8)"), 74) + "\r\n";
  struct Case {
    const char* name;
    std::string history;
    bool told;  // "Error in HISTORY file, use the backup."
  } cases[] = {
      {"a removed work order's entry last", test_support::History(1, 99) + removed, false},
      {"a clock-out last", test_support::History(1, 99) + clock_out, false},
      {"7601 bytes", test_support::History(1, 100) + "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform(2027, 1, 5, "08:00:00");
    test_support::PutFile(platform, kHistoryFile, c.history);
    test_support::PutFile(platform, kWorkOrderFile, kept);
    std::string message;
    Typist typist{"PW"};
    ASSERT_EQ(RunInit(platform.Files(), {"--name", "1=ANNA"}, typist.reader(), &message), 0) << message;
    std::string mark;
    ASSERT_TRUE(SettingsFile(platform.Files()).Read(kLogMarkRecord, &mark).ok());
    // For a whole history the mark matches what is on the disc, so the next start finds nothing
    // outstanding. For the broken one it is left as ten blanks, and init still succeeds: the
    // damage is reported by Recover.
    EXPECT_EQ(mark, c.told ? std::string(10, ' ') : test_support::MarkOf(c.history));
    // Taken after init and before Recover, so the comparison below shows whether Recover wrote to
    // the settings file.
    const std::string settings = test_support::FileBytes(platform, kSettingsFile);
    // Begins at -1, so the 0 expected at the end shows that Recover set it and did not merely
    // leave it alone.
    int finished = -1;
    const Status s = Store(platform.Files()).Recover("01-05-2027", &finished);
    // The damage must be reported in the third case and in that one alone; the comparison checks
    // both directions.
    EXPECT_EQ(s.Is(StatusCode::kDamaged), c.told) << s.message();
    EXPECT_EQ(test_support::FileBytes(platform, kHistoryFile), c.history);
    EXPECT_EQ(test_support::FileBytes(platform, kWorkOrderFile), kept);
    EXPECT_EQ(test_support::FileBytes(platform, kSettingsFile), settings);
    EXPECT_FALSE(platform.Files().Exists(kHistoryTorn));
    EXPECT_EQ(finished, 0);
  }
}

}  // namespace
}  // namespace zv
