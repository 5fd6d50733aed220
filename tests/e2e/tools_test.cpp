// The command-line tools as administrators and installer scripts run them: real processes in a
// private unixODBC world, their exit codes, what they print on each stream, and the files they
// leave, read back with the files themselves and with clients nobody here wrote (odbcinst,
// python3's json module, bash).
#include "command_table.h"
#include "exit_status.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kstr::tools::kChanged;
using kstr::tools::kDone;
using kstr::tools::kFailed;
using kstr::tools::kUsage;
using odbcenv::OdbcSandbox;

// Comes from a macro the build sets. kTool below is built from it at static initialization, which
// runs top to bottom within one source file, so this line has to stay above kTool. Most command
// lines paste both unquoted, so the build folder's path has to be a single shell word.
const std::string kBin = TALSETUP_BIN_DIR;
const std::string kTool = kBin + "/kestrine-dsn";

// What one Shell() call left behind. Both streams are copied into strings, so an Outcome stays
// valid after later calls have overwritten the files it was read from; tests rely on that when
// they compare an earlier run with a later one.
struct Outcome {
    // Stays -1 when the shell did not end by an exit. An exit code lies between 0 and 255, so -1
    // equals no status a test expects and such a run fails its check.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `commandLine` through the shell with standard input empty and its two output streams
// kept apart; the sandbox's environment is this process's.
Outcome Shell(const OdbcSandbox& sandbox, const std::string& commandLine) {
    // The names are fixed, and each call truncates both files. One call at a time is therefore the
    // rule within a sandbox; two overlapping calls would mix their output.
    const fs::path out = sandbox.Root() / "run.out";
    const fs::path err = sandbox.Root() / "run.err";
    // The parentheses make the redirections cover the whole of `commandLine`, also when it is a
    // pipeline or several commands joined by ";" or "&". A redirection written inside comes later
    // and wins: `list >/dev/full` still meets the full device, and `add --from - < 'copied.ini'`
    // still reads that file. With /dev/null as input and files as output, the tool finds no
    // terminal on its streams.
    std::string full = "(" + commandLine + ") </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    // system() gives back a wait status, not an exit code, hence the macros below. For a pipeline
    // the shell reports the last command, so `list --json | python3 ...` yields python3's status,
    // not the tool's.
    int status = std::system(full.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = testenv::ReadFile(out);
    outcome.err = testenv::ReadFile(err);
    return outcome;
}

// Streamed into failing assertions, so that a failure shows the exit code and both streams at
// once. An output that lacks its final line break runs into the next label, which makes the lack
// visible.
std::string Describe(const Outcome& outcome) {
    return "exit " + std::to_string(outcome.status) + "\n--- stdout\n" + outcome.out + "--- stderr\n" + outcome.err;
}

// Finds `line` as a whole line. The line break put in front lets the first line match as the
// others do, and the one demanded behind means that a last line without its line break does not
// count: "a\nb\n" has the line "b", "a\nb" has not.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// As HasLine, but the end of the line is left open. It serves for messages whose tail is a path or
// longer text that the test does not spell out. An empty `start` would match every text.
bool HasLineStartingWith(const std::string& text, const std::string& start) {
    return ("\n" + text).find("\n" + start) != std::string::npos;
}

// Both odbc.ini files as they stand, to show that a refused request changed neither.
std::string BothIniFiles(const OdbcSandbox& sandbox) {
    // The marker between the two texts keeps them apart: a section that moved from the end of the
    // user file to the start of the system file would still change the result.
    return testenv::ReadFile(sandbox.UserIni()) + "\n--- system\n" + testenv::ReadFile(sandbox.SystemIni());
}

// A section that belongs to another driver. Written first, it makes "the files did not change" a
// real check rather than a comparison of two empty texts, and since it is not this driver's, a
// list has to leave it out. It ends with a line break, so a further section can be appended
// directly.
constexpr const char* kKeepSection = "[Keep]\nDriver=Another Driver\nDatabase=keep\n";

// ---------------------------------------------------------------------------------------------
// Registration

TEST(Tools, RegisterThenAddConfigureRemove) {
    // One data source's whole life, in order: register, add, configure, remove, unregister. Each
    // step needs what the one before left, so the exit codes are checked with ASSERT, which ends
    // the test at the first step that fails.
    OdbcSandbox sandbox;
    // Both files are taken away first, so that what the test finds later was made by the
    // registration. fs::remove() returns false for a file that is not there and does not throw, so
    // these lines hold whatever the sandbox starts with.
    fs::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    fs::remove(sandbox.SystemIni());

    // The program name talsetup-register does here what `kestrine-dsn register` does in the next
    // test; --remove at the end is its counterpart of `unregister`.
    auto registered = Shell(sandbox, kBin + "/talsetup-register --lib-dir " + testenv::BuildLibDir());
    ASSERT_EQ(registered.status, kDone) << Describe(registered);
    // ReadSection gives a value that can be absent, so it has to be tested before it is
    // dereferenced. ASSERT_TRUE ends the test there; with EXPECT_TRUE the lines below would go on
    // to dereference nothing.
    auto driver = OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", odbcenv::kDriver);
    ASSERT_TRUE(driver);
    EXPECT_EQ((*driver)["Setup"], testenv::BuildLibDir() + "/libtalsetup.so");
    // Both keys have to name the library. InstallerRefusalsAreToldInPlainWords shows why the
    // second matters: there only Setup64 is made wrong, and an add fails although Setup is still
    // right.
    EXPECT_EQ((*driver)["Setup64"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_TRUE(fs::exists(sandbox.SystemIni())) << "an empty system odbc.ini is created";

    // unixODBC's own program reads the registration here, so the file is proved to be in the form
    // that other clients expect and not only in one that ReadSection accepts.
    auto drivers = Shell(sandbox, "odbcinst -q -d");
    EXPECT_NE(drivers.out.find(std::string("[") + odbcenv::kDriver + "]"), std::string::npos) << drivers.out;

    // The name holds a blank and is quoted as one argument. The output compared below is the whole
    // of standard output, so an extra line from the tool fails the test.
    auto added = Shell(sandbox, kTool + " add --system 'Tool Demo' DBQ=DEMODATA");
    ASSERT_EQ(added.status, kDone) << Describe(added);
    EXPECT_EQ(added.out, "System data source \"Tool Demo\" added\n");
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["DBQ"], "DEMODATA");

    auto configured = Shell(sandbox, kTool + " configure --system 'Tool Demo' Description=Edited");
    ASSERT_EQ(configured.status, kDone) << Describe(configured);
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["Description"], "Edited");
    auto shown = Shell(sandbox, "odbcinst -q -s -n 'Tool Demo'");
    EXPECT_NE(shown.out.find("Description=Edited"), std::string::npos) << shown.out;

    auto removed = Shell(sandbox, kTool + " remove --system 'Tool Demo'");
    ASSERT_EQ(removed.status, kDone) << Describe(removed);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"));

    // One registration was made, so a single removal takes the section out. Had the registration
    // above counted twice, the section would still be there after this.
    auto unregistered = Shell(sandbox, kBin + "/talsetup-register --remove");
    ASSERT_EQ(unregistered.status, kDone) << Describe(unregistered);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", odbcenv::kDriver));
}

// The same round trip in a folder that the command line names. The sandbox's own environment does
// not point there, so each odbcinst call has to be given ODBCSYSINI for itself; as a prefix to the
// command it lasts for that one process.
TEST(Tools, RegisterAndUnregisterInAGivenFolder) {
    OdbcSandbox sandbox;
    const fs::path folder = sandbox.Root() / "elsewhere";
    // The folder has to be there beforehand: register does not make it, as the last step of this
    // test shows with a folder named "missing".
    fs::create_directories(folder);

    auto registered = Shell(sandbox, kTool + " register --lib-dir " + testenv::BuildLibDir() + " --odbcinst-dir " +
                                       folder.string());
    ASSERT_EQ(registered.status, kDone) << Describe(registered);
    EXPECT_TRUE(fs::exists(folder / "odbc.ini"));
    auto engine = OdbcSandbox::ReadSection(folder / "odbcinst.ini", odbcenv::kDriver);
    ASSERT_TRUE(engine);
    EXPECT_EQ((*engine)["Setup64"], testenv::BuildLibDir() + "/libtalsetup.so");
    // One register run enters two drivers, the engine interface and the client interface, and one
    // unregister run takes both out again. The searches for either name below depend on that.
    EXPECT_TRUE(OdbcSandbox::ReadSection(folder / "odbcinst.ini", "Kestrine ODBC Client Interface"));
    auto drivers = Shell(sandbox, "ODBCSYSINI='" + folder.string() + "' odbcinst -q -d");
    EXPECT_TRUE(HasLine(drivers.out, "[Kestrine ODBC Engine Interface]")) << drivers.out;
    EXPECT_TRUE(HasLine(drivers.out, "[Kestrine ODBC Client Interface]")) << drivers.out;

    auto unregistered = Shell(sandbox, kTool + " unregister --odbcinst-dir " + folder.string());
    ASSERT_EQ(unregistered.status, kDone) << Describe(unregistered);
    // A search for the common part of both names: no hit shows that neither driver is left, where
    // a search for one full name could miss the other.
    drivers = Shell(sandbox, "ODBCSYSINI='" + folder.string() + "' odbcinst -q -d");
    EXPECT_EQ(drivers.out.find("Kestrine"), std::string::npos) << drivers.out;

    // No --lib-dir is given and the target folder is absent. The run has to end in a failure that
    // names the folder, not in a new folder; the tail of the message is left open because it goes
    // on with the path.
    auto nowhere = Shell(sandbox, kTool + " register --odbcinst-dir " + (sandbox.Root() / "missing").string());
    EXPECT_EQ(nowhere.status, kFailed) << Describe(nowhere);
    EXPECT_TRUE(HasLineStartingWith(nowhere.err, "kestrine-dsn: there is no folder ")) << Describe(nowhere);
}

// Run again with the same files, register changes nothing and says so, so that one unregister
// takes both drivers out; the file is the one the package's `odbcinst -i -d -f` leaves (no
// [ODBC Drivers], which unixODBC's odbcinst -q -d would list as a driver). Unregister with nothing
// registered says so, and leaves the file as unixODBC keeps it.
TEST(Tools, RegisterAgainAndUnregisterNothingSaySo) {
    OdbcSandbox sandbox;
    const fs::path folder = sandbox.Root() / "elsewhere";
    fs::create_directories(folder);
    // Starts with a blank, so it can be appended to each command line as it stands.
    const std::string where = " --odbcinst-dir " + folder.string();
    const std::string registerLine = kTool + " register --lib-dir " + testenv::BuildLibDir() + where;
    ASSERT_EQ(Shell(sandbox, registerLine).status, kDone);
    const std::string lib = testenv::BuildLibDir();
    // The bytes after the first registration. They are compared twice: with the file odbcinst
    // makes of the template, and with this same file after the repeated registration.
    const std::string registered = testenv::ReadFile(folder / "odbcinst.ini");
    // What `odbcinst -i -d -f` makes of the package's template, whose paths are this build's.
    const fs::path packaged = sandbox.Root() / "packaged";
    // The template is installed into a folder of its own, so that odbcinst starts from nothing, as
    // the first register run did. Installed into `folder`, it would meet drivers that are already
    // there.
    fs::create_directories(packaged);
    testenv::WriteFile(sandbox.Root() / "template.ini",
                       "[Kestrine ODBC Engine Interface]\nDescription=Kestrine ODBC Engine Interface\nDriver=" + lib +
                           "/libtalclidr.so\nSetup=" + lib + "/libtalsetup.so\nSetup64=" + lib +
                           "/libtalsetup.so\nFileUsage=1\n\n[Kestrine ODBC Client Interface]\n"
                           "Description=Kestrine ODBC Client Interface\nDriver=" + lib + "/libtalclidr.so\nFileUsage=1\n");
    // This status is odbcinst's, not the tool's, hence a plain 0 in place of kDone.
    ASSERT_EQ(Shell(sandbox, "ODBCSYSINI='" + packaged.string() + "' odbcinst -i -d -f '" +
                                 (sandbox.Root() / "template.ini").string() + "'").status, 0);
    // The comparison covers the whole file, so key order, blank lines and the usage count matter
    // as much as the values. A key added to the tool's registration needs the same key at the same
    // place in the template above, and the other way round.
    EXPECT_EQ(registered, testenv::ReadFile(packaged / "odbcinst.ini"));
    auto again = Shell(sandbox, registerLine);
    EXPECT_EQ(again.status, kDone) << Describe(again);
    EXPECT_EQ(again.out,
              "\"Kestrine ODBC Engine Interface\" is registered already with these files (usage count 1); "
              "nothing was changed\n"
              "\"Kestrine ODBC Client Interface\" is registered already with these files (usage count 1); "
              "nothing was changed\n");
    EXPECT_EQ(testenv::ReadFile(folder / "odbcinst.ini"), registered);
    // Another installation's files raise the count; each unregister lowers it again.
    const fs::path other = sandbox.Root() / "other-lib";
    fs::create_directories(other);
    // Both libraries are copied, since a registration names both and is refused where
    // libtalsetup.so is missing. The contents are the same as in the build; it is the different
    // path that makes them another installation.
    for (const char* file : {"libtalsetup.so", "libtalclidr.so"}) fs::copy_file(lib + "/" + file, other / file);
    auto second = Shell(sandbox, kTool + " register --lib-dir " + other.string() + where);
    EXPECT_TRUE(HasLine(second.out, "\"Kestrine ODBC Engine Interface\" was registered already; 2 installations "
                                    "use it now")) << Describe(second);
    // The usage count runs 1 after the first register, 1 after the repeat with the same files, 2
    // with the other folder, 1 after this unregister and 0 after the next. Therefore the section
    // has to be there after this one and gone after the next.
    ASSERT_EQ(Shell(sandbox, kTool + " unregister" + where).status, kDone);
    EXPECT_TRUE(OdbcSandbox::ReadSection(folder / "odbcinst.ini", odbcenv::kDriver));
    ASSERT_EQ(Shell(sandbox, kTool + " unregister" + where).status, kDone);
    EXPECT_FALSE(OdbcSandbox::ReadSection(folder / "odbcinst.ini", odbcenv::kDriver));
    // What the file holds after the last removal is recorded, not assumed to be empty; the run
    // that finds nothing to do must leave just these bytes.
    const std::string emptied = testenv::ReadFile(folder / "odbcinst.ini");
    auto nothing = Shell(sandbox, kTool + " unregister" + where);
    // Nothing to unregister counts as done, and the notice goes to standard output, so that an
    // uninstall script can run the command twice without an error.
    EXPECT_EQ(nothing.status, kDone) << Describe(nothing);
    EXPECT_EQ(nothing.out,
              "\"Kestrine ODBC Engine Interface\" is not registered; nothing to unregister\n"
              "\"Kestrine ODBC Client Interface\" is not registered; nothing to unregister\n");
    EXPECT_EQ(nothing.err, "");
    EXPECT_EQ(testenv::ReadFile(folder / "odbcinst.ini"), emptied);
}

// An installed kestrine-dsn finds the libraries where the same installation put them.
TEST(Tools, RegisterFindsTheLibrariesOfItsInstallation) {
    OdbcSandbox sandbox;
    // The blank is there on purpose: the tool has to work out its library's path from its own
    // place and write it whole, with the blank, into odbcinst.ini.
    const fs::path prefix = sandbox.Root() / "prefix with blank";
    // --prefix redirects the install into the sandbox, so nothing outside it is written. The test
    // needs a finished build in TALSETUP_BUILD_DIR, since an install copies what is built.
    auto installed = Shell(sandbox, "cmake --install '" + std::string(TALSETUP_BUILD_DIR) + "' --prefix '" +
                                        prefix.string() + "'");
    ASSERT_EQ(installed.status, kDone) << Describe(installed);
    // The library is looked for under the prefix, so that the test need not know which subfolder
    // the install rules chose.
    fs::path setup;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.path().filename() == "libtalsetup.so") setup = entry.path();
    // Without this check a missing library would only show up further down, as a comparison with
    // an empty path.
    ASSERT_FALSE(setup.empty());
    const fs::path folder = sandbox.Root() / "etc2";
    fs::create_directories(folder);
    // No --lib-dir here, unlike in the tests above: the installed program has to find the
    // libraries by itself.
    auto registered = Shell(sandbox, "'" + (prefix / "bin" / "kestrine-dsn").string() + "' register --odbcinst-dir '" +
                                         folder.string() + "'");
    ASSERT_EQ(registered.status, kDone) << Describe(registered);
    // The strings are compared, not the files they lead to. The tool therefore has to write the
    // plain path below the prefix; a spelling such as bin/../lib would reach the same file and
    // still fail.
    EXPECT_EQ((*OdbcSandbox::ReadSection(folder / "odbcinst.ini", odbcenv::kDriver))["Setup"], setup.string());
}

// The same refusal from both program names. The sandbox's root serves as the wrong folder: it
// exists, so what stops the run is the missing library, not a missing folder.
TEST(Tools, RegisterRefusesAFolderWithoutTheLibrary) {
    OdbcSandbox sandbox;
    for (const std::string& program : {kBin + "/talsetup-register", kTool + " register"}) {
        auto run = Shell(sandbox, program + " --lib-dir " + sandbox.Root().string());
        EXPECT_EQ(run.status, kFailed) << program;
        // A part of the message is searched for, because its beginning, the program's name,
        // differs between the two rounds of the loop.
        EXPECT_NE(run.err.find("no libtalsetup.so"), std::string::npos) << Describe(run);
    }
}

// A registration that would write what odbcinst.ini cannot hold, or make a file through a link
// to nothing, is refused before anything is written: odbcinst.ini stays as it was and unixODBC
// knows no driver more.
struct RegisterRefusalCase {
    // Becomes the end of the test's name through the function given to INSTANTIATE_TEST_SUITE_P.
    // GoogleTest takes letters, digits and underscores there and wants each name once within a
    // suite; this holds for the labels of the other tables as well.
    const char* label;
    const char* program;  // the command line before --lib-dir, after the build's bin folder
    bool injectingFolder;  // --lib-dir names a folder whose name adds an [Injected] section
    bool danglingOdbcIni;  // the system odbc.ini is a link to a file that does not exist
    const char* line;      // standard error after the program's name, "{root}" for the sandbox, "{etc}" for
                           // its system folder
};

// GoogleTest finds this function by the type of its argument, so it has to stand in the same
// namespace as the struct. Without it a failing row would be printed as the raw bytes of the
// struct.
void PrintTo(const RegisterRefusalCase& row, std::ostream* out) { *out << row.label; }

// Adds nothing to its base but a name to hang the rows on. The sandbox is made in the test's body,
// so each row works in a fresh one.
class RegisterRefusal : public testing::TestWithParam<RegisterRefusalCase> {};

// Replaces every occurrence of `pattern`. `pattern` must not be empty: find() would then match at
// every position, and since each round also lengthens the text, the loop would not end.
std::string Replaced(std::string text, const std::string& pattern, const std::string& value) {
    // The search goes on behind the inserted value, so a value that itself contains the pattern is
    // not replaced again. With "a{root}b" and the value "/x{root}", one round gives "a/x{root}b"
    // and the next search starts at the "b".
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + value.size()))
        text.replace(at, pattern.size(), value);
    return text;
}

// Prepares the world that the row asks for, runs the registration and then checks four things: the
// exact message, odbcinst.ini byte for byte, that no file came into being behind the link, and
// what unixODBC's own program lists.
TEST_P(RegisterRefusal, WritesNothing) {
    const RegisterRefusalCase& row = GetParam();
    OdbcSandbox sandbox;
    const fs::path odbcinst = sandbox.Root() / "etc" / "odbcinst.ini";
    // The test itself never makes this file. It is the target of the link, so its existence at the
    // end would mean that the tool wrote through the link.
    const fs::path outside = sandbox.Root() / "outside.ini";
    std::string libDir = testenv::BuildLibDir();
    if (row.injectingFolder) {
        // Copied unchanged into a line such as "Driver=<folder>/libtalclidr.so", this name would
        // end the line at its first break and go on with a section header and a key of its own.
        libDir = (sandbox.Root() / "lib\n[Injected]\nDriver=evil").string();
        fs::create_directories(libDir);
        // The libraries are really reachable in the folder, so the check for a missing
        // libtalsetup.so passes and the name is what remains to be refused. create_symlink takes
        // the target first and the new link second.
        for (const char* file : {"libtalsetup.so", "libtalclidr.so"})
            fs::create_symlink(fs::path(testenv::BuildLibDir()) / file, fs::path(libDir) / file);
    }
    if (row.danglingOdbcIni) {
        // create_symlink throws when the name is taken, so the sandbox's own file has to go first.
        fs::remove(sandbox.SystemIni());
        fs::create_symlink(outside, sandbox.SystemIni());
    }
    // Taken after the preparation and right before the run, so that a difference can come only
    // from the run.
    const std::string before = testenv::ReadFile(odbcinst);

    // Single quotes carry the line breaks in `libDir` to the program unchanged; without them the
    // shell would end the command at the first one.
    auto run = Shell(sandbox, kBin + "/" + row.program + " --lib-dir '" + libDir + "'");

    EXPECT_EQ(run.status, kFailed) << Describe(run);
    EXPECT_EQ(run.out, "");
    // The program's name is the part before the first blank: "kestrine-dsn register" gives
    // "kestrine-dsn". "talsetup-register" has no blank; find() then returns npos, and substr(0,
    // npos) is the whole string.
    const std::string name = std::string(row.program).substr(0, std::string(row.program).find(' '));
    // The placeholders are filled in at run time, since the sandbox's root is not known when the
    // table is written.
    const std::string line = Replaced(Replaced(row.line, "{root}", sandbox.Root().string()), "{etc}",
                                      OdbcSandbox::SystemFolder().string());
    // Standard error is compared whole: one line, with no second message after the refusal.
    EXPECT_EQ(run.err, name + ": " + line + "\n");
    EXPECT_EQ(testenv::ReadFile(odbcinst), before);
    EXPECT_FALSE(fs::exists(outside)) << "nothing made through the link";
    auto drivers = Shell(sandbox, "odbcinst -q -d");
    EXPECT_EQ(drivers.out.find("Injected"), std::string::npos) << drivers.out;
}

// In the message each line break of the folder's name is shown as "?", so "lib", "[Injected]" and
// "Driver=evil" stay on one line. The value named is that of Driver, which ends in libtalclidr.so;
// Setup would hold the same folder.
constexpr const char* kInjectingFolderLine =
    "the value of Driver, \"{root}/lib?[Injected]?Driver=evil/libtalclidr.so\", holds a control character (a "
    "line break) that odbcinst.ini cannot hold; nothing was registered";
// The file is named by the system folder as the sandbox reports it, {etc}, and the link's target
// by the path the test gave it, below {root}.
constexpr const char* kDanglingLinkLine =
    "{etc}/odbc.ini is a link to {root}/outside.ini, which does not exist; no file is made through a link, "
    "and nothing was registered";

// Two causes, each run under both program names, give four rows. Both names share one expected
// line, so a change to the wording of one program alone fails here. The function at the end names
// the tests by their labels; without it GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(
    Tools, RegisterRefusal,
    testing::Values(RegisterRefusalCase{"LibDirWithALineBreak", "kestrine-dsn register", true, false,
                                        kInjectingFolderLine},
                    RegisterRefusalCase{"LibDirWithALineBreakOfTheEarlierName", "talsetup-register", true, false,
                                        kInjectingFolderLine},
                    RegisterRefusalCase{"OdbcIniLinkToNothing", "kestrine-dsn register", false, true,
                                        kDanglingLinkLine},
                    RegisterRefusalCase{"OdbcIniLinkToNothingOfTheEarlierName", "talsetup-register", false, true,
                                        kDanglingLinkLine}),
    [](const testing::TestParamInfo<RegisterRefusalCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// A silent request that the setup library refuses: exit 1, the reason on standard error, and
// both odbc.ini files as they were.

struct RefusalCase {
    const char* label;
    // Handed to the sandbox's constructor. It decides whether the row fails on the request itself
    // or because no engine answers.
    const char* engine;     // engine.ini of the stand-in engine
    const char* arguments;  // after "kestrine-dsn add --silent"
    const char* headline;   // the tool's own first line
    // Printed after the headline. The check covers only the start of the line, as some of the
    // library's texts are long and go on from there.
    const char* reason;     // the start of the line of the setup library's reason; null: any
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.label; }

class SilentRefusal : public testing::TestWithParam<RefusalCase> {};

// Runs an add that has to fail, then checks the messages from three sides: the headline is there
// as a whole line, the fallback sentence for a missing reason is not, and no line is told twice.
// The two files are compared last.
TEST_P(SilentRefusal, ExitsOneWithTheReasonAndWritesNothing) {
    const RefusalCase& row = GetParam();
    OdbcSandbox sandbox(row.engine);
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    // Taken after the section above was written, so that the section is part of what must not
    // change.
    const std::string before = BothIniFiles(sandbox);

    // `arguments` is pasted in unquoted on purpose: the shell splits it into words and carries out
    // the $(printf ...) of one row.
    auto run = Shell(sandbox, kTool + " add --silent " + row.arguments);

    EXPECT_EQ(run.status, kFailed) << Describe(run);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(HasLine(run.err, row.headline)) << Describe(run);
    // Each line is one installer record in plain words: a message box's line breaks are gone.
    EXPECT_FALSE(HasLine(run.err, "kestrine-dsn: the setup library gave no reason")) << Describe(run);
    std::istringstream lines(run.err);
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        // Counted before the line is added to `seen`, so a line is compared with those above it
        // and not with itself. The installer can hold several records for one failure; two with
        // the same text must come out as one line.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << "told twice: " << line;
        seen.push_back(line);
    }
    if (row.reason != nullptr) {
        EXPECT_TRUE(HasLineStartingWith(run.err, row.reason)) << Describe(run);
    }
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

// One row for each place where an add can fail: the name's first character, a control character in
// the name, a database the running engine does not know, and no engine at all. In
// NameWithALineBreak the C++ literal passes \n on to printf, which turns it into the line break;
// the message shows it as "?", and the reason is left open.
INSTANTIATE_TEST_SUITE_P(
    Tools, SilentRefusal,
    testing::Values(
        RefusalCase{"RefusedName", "server=yes\n", "9Lives DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"9Lives\" was not added",
                    "kestrine-dsn: '9Lives' cannot be used as a data source name. Make sure that the first "
                    "character is a letter,"},
        RefusalCase{"NameWithALineBreak", "server=yes\n", "\"$(printf 'Nl\\nX')\" DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"Nl?X\" was not added", nullptr},
        RefusalCase{"UnknownDatabase", "server=yes\n", "Nowhere DBQ=NOSUCHDATABASE",
                    "kestrine-dsn: the data source \"Nowhere\" was not added",
                    "kestrine-dsn: Failed to gather information on the remote database."},
        RefusalCase{"NoEngine", "server=no\nworkstation=absent\n", "Lonely DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"Lonely\" was not added",
                    "kestrine-dsn: Cannot connect to Kestrine.SQL Server or Kestrine Workstation Engine."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// The installer would take a configure of a name nobody stored for a new data source without a
// database, report the removal of nothing as done, and hand another driver's data source to this
// driver's setup: the command refuses each, and a name stored in other case is still found.
TEST(Tools, ConfigureAndRemoveTouchOnlyAStoredDataSourceOfThisDriver) {
    // Three data sources are stored: Keep of another driver and Ours in the user file, and Shared
    // in the system file. The refusals all run against this one state; the two requests that
    // succeed come last because they change it.
    OdbcSandbox sandbox;
    const std::string ours = "[Ours]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\n\n";
    testenv::WriteFile(sandbox.UserIni(), std::string(kKeepSection) + "\n" + ours);
    testenv::WriteFile(sandbox.SystemIni(), "[Shared]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\n");
    const std::string before = BothIniFiles(sandbox);
    // The rows cover three mistakes: a name stored nowhere, a name stored in the other scope, in
    // both directions, and a name of another driver. Where the scope is wrong the message also
    // gives the command line that would work, with --system when the data source is a system one
    // and without it when it is the user's.
    const struct {
        std::string arguments;
        std::string line;
    } refusals[] = {
        {"configure --silent Typo Description=x",
         "kestrine-dsn: the data source \"Typo\" was not configured: it is not stored in the user odbc.ini (add "
         "makes a new one)"},
        {"remove --silent Typo", "kestrine-dsn: the data source \"Typo\" was not removed: it is not stored in the "
                                 "user odbc.ini"},
        // The name is right and the scope is not: the scope that holds it is named, and how.
        {"remove --system --silent Ours", "kestrine-dsn: the system data source \"Ours\" was not removed: it is a "
                                          "user data source, not one of the system odbc.ini; kestrine-dsn remove "
                                          "\"Ours\" removes it"},
        {"configure --silent Shared Description=x",
         "kestrine-dsn: the data source \"Shared\" was not configured: it is a system data source, not one of the "
         "user odbc.ini; kestrine-dsn configure --system \"Shared\" changes it"},
        {"configure --silent Keep Description=x",
         "kestrine-dsn: the data source \"Keep\" was not configured: it belongs to the driver \"Another Driver\", "
         "not \"Kestrine ODBC Engine Interface\""},
        {"remove --silent Keep", "kestrine-dsn: the data source \"Keep\" was not removed: it belongs to the driver "
                                 "\"Another Driver\", not \"Kestrine ODBC Engine Interface\""},
    };
    // No row writes anything, which the last check in the loop proves, so one sandbox and one
    // `before` serve all of them.
    for (const auto& refusal : refusals) {
        auto run = Shell(sandbox, kTool + " " + refusal.arguments);
        EXPECT_EQ(run.status, kFailed) << refusal.arguments << "\n" << Describe(run);
        EXPECT_EQ(run.out, "") << refusal.arguments;
        // Equality with a single line shows that the command alone speaks here; a further reason
        // from the installer would be a second line.
        EXPECT_EQ(run.err, refusal.line + "\n") << refusal.arguments;
        EXPECT_EQ(BothIniFiles(sandbox), before) << refusal.arguments;
    }

    // "OURS" on the command line has to find the section [Ours]. The change is then read back
    // under the stored spelling, and the remove below uses that spelling too.
    auto configured = Shell(sandbox, kTool + " configure --silent OURS Description=Found");
    EXPECT_EQ(configured.status, kDone) << Describe(configured);
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Ours"))["Description"], "Found");
    auto removed = Shell(sandbox, kTool + " remove --silent Ours");
    EXPECT_EQ(removed.status, kDone) << Describe(removed);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Ours"));
    // The section of the other driver has to outlive a remove that did succeed, not only the
    // refused ones above.
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Keep"));
}

// An add of a stored name replaces nothing unless told to: the same keys again are "unchanged"
// (exit 0, so that a script may run it again), other keys or another driver's data source are
// refused naming the scope and that driver, and --replace replaces.
TEST(Tools, AddNeverReplacesAStoredDataSourceSilently) {
    // Works in two halves: five adds and one file that must leave the stored state alone, then
    // adds with --replace that change it. The order matters, as `stored` is valid only up to the
    // first replacement.
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), "[Payroll]\nDriver=Another Driver\nDBQ=pay\nPassword=secret\n");
    ASSERT_EQ(Shell(sandbox, kTool + " add Sales DBQ=DEMODATA OpenMode=read-only Description=Figures").status, kDone);
    // Taken after the first add, so it holds both the hand-written Payroll and the Sales that the
    // tool wrote.
    const std::string stored = BothIniFiles(sandbox);
    struct Case {
        const char* arguments;  // after "kestrine-dsn add"
        int status;
        const char* out;
        const char* err;
    };
    // Equality is judged by what would be stored, not by what is typed: Sales was added with
    // OpenMode=read-only, and "OpenMode=1" as well as "openmode=Read-Only" come to the same. The
    // third row names fewer keys and is refused, because the defaults, OpenMode 0 and the driver's
    // name as Description, differ from the stored 1 and "Figures".
    const Case cases[] = {
        {"Sales DBQ=DEMODATA OpenMode=1 Description=Figures", kDone, "Data source \"Sales\" unchanged\n", ""},
        {"SALES dbq=DEMODATA openmode=Read-Only Description=Figures", kDone, "Data source \"SALES\" unchanged\n", ""},
        // The defaults an add would give the keys not named differ from what is stored.
        {"Sales DBQ=DEMODATA", kFailed, "",
         "kestrine-dsn: the data source \"Sales\" was not added: it is stored in the user odbc.ini; configure "
         "changes it, --replace replaces it\n"},
        {"Sales DBQ=DEMODATA OpenMode=1 Description=Other", kFailed, "",
         "kestrine-dsn: the data source \"Sales\" was not added: it is stored in the user odbc.ini; configure "
         "changes it, --replace replaces it\n"},
        {"payroll DBQ=DEMODATA", kFailed, "",
         "kestrine-dsn: the data source \"payroll\" was not added: it is stored in the user odbc.ini for the "
         "driver \"Another Driver\"; --replace replaces it\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.arguments);
        auto run = Shell(sandbox, kTool + " add " + row.arguments);
        EXPECT_EQ(run.status, row.status) << Describe(run);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(BothIniFiles(sandbox), stored);
    }
    // The same holds for each section of a file.
    const fs::path file = sandbox.Root() / "again.ini";
    // The file names one data source that is stored as asked and one that another driver owns. The
    // first is reported as unchanged and the second refused, and one refusal is enough for the run
    // as a whole to exit with kFailed.
    testenv::WriteFile(file, "[Sales]\nDBQ=DEMODATA\nOpenMode=1\nDescription=Figures\n[Payroll]\nDBQ=DEMODATA\n");
    auto fromFile = Shell(sandbox, kTool + " add --from '" + file.string() + "'");
    EXPECT_EQ(fromFile.status, kFailed) << Describe(fromFile);
    EXPECT_EQ(fromFile.out, "Data source \"Sales\" unchanged\n");
    EXPECT_TRUE(HasLineStartingWith(fromFile.err, "kestrine-dsn: the data source \"Payroll\" was not added: it is "
                                                  "stored in the user odbc.ini for the driver \"Another Driver\""))
        << Describe(fromFile);
    EXPECT_EQ(BothIniFiles(sandbox), stored);

    // Replacing is not merging: only DBQ is given, so OpenMode falls back from 1 to 0 and
    // Description from "Figures" to the driver's name, as the next checks show.
    auto replaced = Shell(sandbox, kTool + " add --replace Sales DBQ=DEMODATA");
    EXPECT_EQ(replaced.status, kDone) << Describe(replaced);
    EXPECT_EQ(replaced.out, "Data source \"Sales\" replaced\n");
    auto sales = OdbcSandbox::ReadSection(sandbox.UserIni(), "Sales");
    EXPECT_EQ((*sales)["OpenMode"], "0");
    EXPECT_EQ((*sales)["Description"], odbcenv::kDriver);
    // With --replace the owner no longer matters: Payroll belonged to another driver and was
    // refused twice above.
    auto taken = Shell(sandbox, kTool + " add --replace Payroll DBQ=DEMODATA");
    EXPECT_EQ(taken.status, kDone) << Describe(taken);
    EXPECT_EQ(taken.out, "Data source \"Payroll\" replaced\n");
    // A name that is not stored yet is reported as added even with --replace, so a script can tell
    // the two cases apart by the output.
    auto fresh = Shell(sandbox, kTool + " add --replace Fresh DBQ=DEMODATA");
    EXPECT_EQ(fresh.out, "Data source \"Fresh\" added\n") << Describe(fresh);
    // Payroll was written into the file before Sales but is listed after it, as it was replaced
    // later. The expected order depends on the order of the three requests above.
    EXPECT_EQ(Shell(sandbox, kTool + " list --names").out, "Sales\nPayroll\nFresh\n");
}

// OpenMode is stored as the number the setup library and the dialogs read, whether given by
// number or by name.
TEST(Tools, OpenModeByNumberOrName) {
    OdbcSandbox sandbox;
    // What is typed on the left, what odbc.ini must hold on the right. Names are taken in upper,
    // lower or mixed case; a number goes through as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"normal", "0"}, {"Read-Only", "1"}, {"ACCELERATED", "-1"}, {"exclusive", "-4"}, {"-4", "-4"}, {"1", "1"}};
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        // --replace lets each round start over under the same name. Without it the second round
        // would be refused, since Moded is then stored with another OpenMode.
        auto run = Shell(sandbox, kTool + " add --replace Moded DBQ=DEMODATA OpenMode=" + given);
        ASSERT_EQ(run.status, kDone) << Describe(run);
        EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Moded"))["OpenMode"], stored);
        // The same value goes through configure as well. A configure that stored the name as
        // typed, "normal" for instance, would overwrite the "0" the add had put there, and the
        // check below would see it.
        auto configured = Shell(sandbox, kTool + " configure --silent Moded OpenMode=" + std::string(given));
        ASSERT_EQ(configured.status, kDone) << Describe(configured);
        EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Moded"))["OpenMode"], stored);
    }
}

// The two mistakes of a first try, whose installer reasons name neither, are checked by the
// command first and told alone, for every request on the data sources.
TEST(Tools, AnUnregisteredDriverAndAMissingSystemFileAreTheOneReason) {
    // The two faults are brought in one after the other: first only the system odbc.ini is gone,
    // then odbcinst.ini too. Each message is compared whole, so it proves that the reason stands
    // alone.
    OdbcSandbox sandbox;
    fs::remove(sandbox.SystemIni());
    // Begins with the colon because three different headlines are put in front of it: of the add,
    // of the configure and of the add from a file.
    const std::string noSystemFile =
        ": the system odbc.ini " + sandbox.SystemIni().string() + " does not exist; kestrine-dsn register makes it\n";
    auto system = Shell(sandbox, kTool + " add --system --silent Sys DBQ=DEMODATA");
    EXPECT_EQ(system.status, kFailed) << Describe(system);
    EXPECT_EQ(system.err, "kestrine-dsn: the system data source \"Sys\" was not added" + noSystemFile);
    auto configure = Shell(sandbox, kTool + " configure --system --silent Sys Description=x");
    EXPECT_EQ(configure.err, "kestrine-dsn: the system data source \"Sys\" was not configured" + noSystemFile);
    testenv::WriteFile(sandbox.Root() / "one.ini", "[One]\nDBQ=DEMODATA\n");
    auto fromFile = Shell(sandbox, kTool + " add --system --from '" + (sandbox.Root() / "one.ini").string() + "'");
    EXPECT_EQ(fromFile.status, kFailed) << Describe(fromFile);
    // From a file the reason is told once for the whole run, in place of once for each section.
    EXPECT_EQ(fromFile.err, "kestrine-dsn: no data source was added" + noSystemFile);

    fs::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    // A user data source does not need the system file. That file is still missing at this point,
    // and yet the message must name only the driver.
    auto user = Shell(sandbox, kTool + " add --silent Mine DBQ=DEMODATA");
    EXPECT_EQ(user.status, kFailed) << Describe(user);
    EXPECT_EQ(user.err, "kestrine-dsn: the data source \"Mine\" was not added: the driver \"Kestrine ODBC Engine "
                        "Interface\" is not registered with unixODBC; kestrine-dsn register does so\n");
    // None of the refused requests may have made the missing file on the way; the message leaves
    // that to register.
    EXPECT_FALSE(fs::exists(sandbox.SystemIni()));
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Mine"));
    // A list prints what is stored, and why nothing of it connects.
    testenv::WriteFile(sandbox.UserIni(), std::string("[Stored]\nDriver=") + odbcenv::kDriver + "\nDBQ=DEMODATA\n");
    auto list = Shell(sandbox, kTool + " list");
    // The list does both: it prints what is stored on standard output, and it reports the missing
    // driver on standard error with a failure status. A caller that looks only at the output still
    // gets the names.
    EXPECT_EQ(list.status, kFailed) << Describe(list);
    EXPECT_TRUE(HasLineStartingWith(list.out, "Stored  ")) << Describe(list);
    EXPECT_EQ(list.err, "kestrine-dsn: the driver \"Kestrine ODBC Engine Interface\" is not registered with unixODBC; "
                        "kestrine-dsn register does so\n");
}

// unixODBC's own refusals come through as well; a record that carries only the installer's stock
// text for its code is told by the code's meaning.
TEST(Tools, InstallerRefusalsAreToldInPlainWords) {
    OdbcSandbox sandbox;
    const fs::path odbcinst = sandbox.Root() / "etc" / "odbcinst.ini";
    std::string registered = testenv::ReadFile(odbcinst);
    // The whole line is searched for, key included, because the path alone also occurs in the
    // Setup line before it.
    const std::string setup64 = "Setup64=" + testenv::BuildLibDir() + "/libtalsetup.so";
    std::string broken = registered;
    // Puts a file that does not exist in the place of the setup library. If the registration had
    // no such line, find() would return npos and replace() would throw, so the test cannot pass on
    // an unbroken file.
    broken.replace(broken.find(setup64), setup64.size(), "Setup64=" + (sandbox.Root() / "missing.so").string());
    testenv::WriteFile(odbcinst, broken);

    auto run = Shell(sandbox, kTool + " add --silent Unloadable DBQ=DEMODATA");
    EXPECT_EQ(run.status, kFailed) << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Unloadable\" was not added")) << Describe(run);
    // The number in brackets is the installer's error code, which stays in the message so that the
    // reason can still be looked up.
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: The installer failed without saying why (ODBC installer error 1)"))
        << Describe(run);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Unloadable"));
}

// ---------------------------------------------------------------------------------------------
// Dialogs: the default follows the terminal, and a dialog that cannot be shown fails cleanly.

TEST(Tools, WithoutATerminalTheRequestIsSilent) {
    // No --silent is given. Shell() leaves the tool without a terminal, so it has to choose the
    // silent way by itself; the tests in this file that add without the option depend on the same
    // rule.
    OdbcSandbox sandbox;
    auto added = Shell(sandbox, kTool + " add Quiet DBQ=DEMODATA");
    ASSERT_EQ(added.status, kDone) << Describe(added);
    EXPECT_EQ(added.out, "Data source \"Quiet\" added\n");
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Quiet"))["DBQ"], "DEMODATA");

    // The first argument contains "=", so it is taken for a key and the name is missing. A dialog
    // could have asked for it; without one this is a usage error, not a failed request.
    auto nameless = Shell(sandbox, kTool + " add DBQ=DEMODATA");
    EXPECT_EQ(nameless.status, kUsage) << Describe(nameless);
    EXPECT_TRUE(HasLine(nameless.err, "kestrine-dsn: NAME is needed without the dialog")) << Describe(nameless);
}

// The reason is printed once, by the command: the setup library shows nothing itself where no
// box can be shown, whether the box would have informed or asked.
TEST(Tools, ADialogWithNoTerminalToShowItFailsCleanly) {
    // `arguments` can begin with an environment assignment before the verb; the loop cuts the text
    // there. `err` is the whole of standard error, so a reason printed by both the library and the
    // command would show up as a line too many.
    const struct {
        std::string stored;
        std::string arguments;
        std::string err;
    } cases[] = {
        // Neither a terminal nor a display: the command says so before it asks the library.
        {kKeepSection, "add --dialog Shown DBQ=DEMODATA",
         "kestrine-dsn: the data source \"Shown\" was not added: no terminal or display is there to show the "
         "dialog; --silent works without one\n"},
        // A front end named, and none can start.
        {kKeepSection, "TALSETUP_FRONTEND=terminal add --dialog Shown DBQ=DEMODATA",
         "kestrine-dsn: the data source \"Shown\" was not added\n"
         "kestrine-dsn: The DSN Setup dialog cannot be shown: there is no one to ask through this window.\n"},
        {"[Rep]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\nReplicationSystem=Yes\n",
         "TALSETUP_FRONTEND=terminal remove --dialog Rep",
         "kestrine-dsn: the data source \"Rep\" was not removed\n"
         "kestrine-dsn: This data source is used by the Kestrine replication process. If you remove it, the "
         "replication process will not function properly. Do you want to continue?\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A sandbox for each row, as the rows store different sections.
        OdbcSandbox sandbox;
        testenv::WriteFile(sandbox.UserIni(), c.stored);
        const std::string before = BothIniFiles(sandbox);
        // setsid: no controlling terminal, so no front end can be started for the dialog.
        const size_t verb = c.arguments.find("add") < c.arguments.find("remove") ? c.arguments.find("add")
                                                                                 : c.arguments.find("remove");
        // The part before the verb goes to env, the rest to the tool: "TALSETUP_FRONTEND=terminal
        // remove --dialog Rep" becomes `env TALSETUP_FRONTEND=terminal setsid -w kestrine-dsn
        // remove --dialog Rep`. A row that starts with its verb gives env no assignment. The verb
        // is the earlier of the two hits, and a word that does not occur gives npos, which is
        // larger than any position. With -w setsid waits and passes on the exit code.
        auto run = Shell(sandbox, "env " + c.arguments.substr(0, verb) + "setsid -w " + kTool + " " +
                                      c.arguments.substr(verb));
        EXPECT_EQ(run.status, kFailed) << Describe(run);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(BothIniFiles(sandbox), before);
    }
}

// ---------------------------------------------------------------------------------------------
// add --from FILE

TEST(Tools, AddFromFileAddsEverySectionAndReportsEach) {
    // Four sections, two of which can be added. The file mixes the forms that have to be read:
    // comments with "#" and ";", blanks around "=", and a section with no Driver line.
    OdbcSandbox sandbox;
    const fs::path file = sandbox.Root() / "sources.ini";
    testenv::WriteFile(file,
                       "# written for odbcinst -i -s -f\n"
                       "[From One]\n"
                       "Driver = Kestrine ODBC Engine Interface\n"
                       "Description = The first one\n"
                       "DBQ = DEMODATA\n"
                       "\n"
                       "; no driver named: this driver is meant\n"
                       "[From Two]\n"
                       "DBQ=DEMODATA\n"
                       "OpenMode=1\n"
                       "[Not Ours]\n"
                       "Driver=Some Other Driver\n"
                       "DBQ=DEMODATA\n"
                       "[Nowhere]\n"
                       "DBQ=NOSUCHDATABASE\n");

    auto run = Shell(sandbox, kTool + " add --from '" + file.string() + "'");

    EXPECT_EQ(run.status, kFailed) << Describe(run);
    // In the order of the file, with [From Two] after a comment that does not disturb it. The
    // refusals go to the other stream.
    EXPECT_EQ(run.out, "Data source \"From One\" added\nData source \"From Two\" added\n") << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the section [Not Ours] was not added: it is for the driver \"Some "
                                 "Other Driver\", not \"Kestrine ODBC Engine Interface\""))
        << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Nowhere\" was not added")) << Describe(run);
    // [Not Ours] and [Nowhere] make up the 2, the four sections of the file the 4. The first is
    // refused by the command for its driver, the second by the request because the engine has no
    // such database.
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: 2 of 4 data sources were not added")) << Describe(run);

    auto one = OdbcSandbox::ReadSection(sandbox.UserIni(), "From One");
    ASSERT_TRUE(one);
    // The blanks around "=" in the file are not part of the value: "Description = The first one"
    // is stored without them.
    EXPECT_EQ((*one)["Description"], "The first one");
    EXPECT_EQ((*one)["DBQ"], "DEMODATA");
    auto two = Shell(sandbox, "odbcinst -q -s -n 'From Two'");
    EXPECT_NE(two.out.find("OpenMode=1"), std::string::npos) << two.out;
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Not Ours"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Nowhere"));
}

// The other form of the option, --from=FILE, together with --system. All sections go into the one
// scope given on the command line, which the look into the user file confirms.
TEST(Tools, AddFromFileIntoTheSystemFile) {
    OdbcSandbox sandbox;
    const fs::path file = sandbox.Root() / "shared.ini";
    // A line of 999 characters, the longest unixODBC reads whole, is read as well.
    testenv::WriteFile(file, "[Shared A]\nDBQ=DEMODATA\n#" + std::string(998, 'c') +
                                 "\n[Shared B]\nDBQ=DEMODATA\nDescription=B\n");

    auto run = Shell(sandbox, kTool + " add --system --from='" + file.string() + "'");
    EXPECT_EQ(run.status, kDone) << Describe(run);
    EXPECT_EQ(run.out, "System data source \"Shared A\" added\nSystem data source \"Shared B\" added\n");
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Shared A"));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Shared B"))["Description"], "B");
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Shared A"));

    // For add a missing file is a failed run, exit 1. For apply, in the table of usage errors
    // further down, it counts as a usage error, exit 2.
    auto missing = Shell(sandbox, kTool + " add --from '" + (sandbox.Root() / "none.ini").string() + "'");
    EXPECT_EQ(missing.status, kFailed) << Describe(missing);
    EXPECT_TRUE(HasLineStartingWith(missing.err, "kestrine-dsn: cannot read ")) << Describe(missing);
}

// A control character in a section's name, a key or a value refuses that section with its line
// number: through the NUL-separated attribute list a NUL would name another data source (here
// another driver's [Payroll]), and any control character would end a line of odbc.ini. The clean
// section before it is added all the same.
struct SectionRefusalCase {
    const char* label;
    // A std::string and not a const char*, because some rows hold a NUL, at which a C string would
    // end.
    std::string section;  // lines 3 on of the file
    const char* line;     // standard error's first line, after "kestrine-dsn: the section "
};

void PrintTo(const SectionRefusalCase& row, std::ostream* out) { *out << row.label; }

class AddFromFileRefusesTheSection : public testing::TestWithParam<SectionRefusalCase> {};

TEST_P(AddFromFileRefusesTheSection, AndAddsTheOthers) {
    const SectionRefusalCase& row = GetParam();
    OdbcSandbox sandbox;
    const std::string payroll = "[Payroll]\nDriver=Another Driver\nDBQ=pay\n";
    testenv::WriteFile(sandbox.UserIni(), payroll);
    const fs::path file = sandbox.Root() / "sources.ini";
    testenv::WriteFile(file, "[Clean]\nDBQ=DEMODATA\n" + row.section);

    auto run = Shell(sandbox, kTool + " add --from '" + file.string() + "'");

    EXPECT_EQ(run.status, kFailed) << Describe(run);
    EXPECT_EQ(run.out, "Data source \"Clean\" added\n");
    // The count covers both sections of the file, and the whole of standard error is compared, so
    // a bad section has to be told in exactly one line.
    EXPECT_EQ(run.err, "kestrine-dsn: the section " + std::string(row.line) +
                           "\nkestrine-dsn: 1 of 2 data sources was not added\n");
    // unixODBC's own list holds the hand-written section and the clean one. A section made from
    // the tail of a value or a name would appear here as a third.
    EXPECT_EQ(Shell(sandbox, "odbcinst -q -s").out, "[Payroll]\n[Clean]\n");
    // The new section is expected behind the old one, so the file has to begin with the same bytes
    // as before, down to the last line of [Payroll].
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()).substr(0, payroll.size()), payroll);
}

// Built from a length and a character. Made from the literal "\0" the string would be empty, since
// that constructor stops at the first NUL.
const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Tools, AddFromFileRefusesTheSection,
    testing::Values(
        SectionRefusalCase{"NulInAValue", "[Harmless]\nDBQ=DEMODATA\nDescription=x" + kNul + "DSN=Payroll\n",
                           "[Harmless] was not added: line 5 holds a control character (NUL) in the value of "
                           "Description"},
        SectionRefusalCase{"NulInAKey", "[Keyed]\nDBQ=DEMODATA\nX" + kNul + "DSN=Payroll\n",
                           "[Keyed] was not added: line 5 holds a control character (NUL) in a key"},
        SectionRefusalCase{"NulInTheName", "[Gamma" + kNul + "DBQ=DEMODATA]\nDBQ=DEMODATA\n",
                           "[Gamma?DBQ=DEMODATA] was not added: line 3 holds a control character (NUL) in the "
                           "section's name"},
        SectionRefusalCase{"EscapeInAValue", "[Painted]\nDBQ=DEMODATA\nDescription=\x1b[2J\n",
                           "[Painted] was not added: line 5 holds a control character (byte 0x1b) in the value of "
                           "Description"},
        SectionRefusalCase{"CarriageReturnInAValue", "[Split]\nDBQ=DEMODATA\nDescription=a\rOpenMode=1\n",
                           "[Split] was not added: line 5 holds a control character (a carriage return) in the "
                           "value of Description"},
        SectionRefusalCase{"UnknownKey", "[Bogus]\nDBQ=DEMODATA\n\nColour = blue\n",
                           "[Bogus] was not added: line 6: unknown key \"Colour\"; the keys are Description, DBQ, "
                           "OpenMode, TranslationDLL, TranslationOption, ReplicationSystem"},
        SectionRefusalCase{"OpenModeOutOfRange", "[Mode]\nDBQ=DEMODATA\nOpenMode=7\n",
                           "[Mode] was not added: line 5: OpenMode \"7\" is none of 0 (normal), 1 (read-only), -1 "
                           "(accelerated), -4 (exclusive)"},
        SectionRefusalCase{"EveryBadKeyIsTold", "[Twice]\nColour=blue\nDBQ=DEMODATA\nOpenMode=abc\n",
                           "[Twice] was not added: line 4: unknown key \"Colour\"; the keys are Description, DBQ, "
                           "OpenMode, TranslationDLL, TranslationOption, ReplicationSystem; line 6: OpenMode \"abc\" "
                           "is none of 0 (normal), 1 (read-only), -1 (accelerated), -4 (exclusive)"}),
    [](const testing::TestParamInfo<SectionRefusalCase>& info) { return std::string(info.param.label); });

// A file that cannot be read whole adds nothing, not even its sections before the fault: a line
// longer than unixODBC reads whole (whose tail would be a line of its own to it), a file far
// larger than any list of data sources, an endless device, a folder.
struct UnreadableFileCase {
    const char* label;
    // Held as a std::string because some rows are put together from parts, one of them more than 4
    // MiB long.
    std::string content;  // written to sources.ini, unless `path` is given
    // When it is null, the test writes `content` to a file of its own; otherwise `content` is
    // ignored and the path is read as it is.
    const char* path;     // "{root}" for the sandbox's folder
    const char* problem;  // after "kestrine-dsn: FILE "
};

void PrintTo(const UnreadableFileCase& row, std::ostream* out) { *out << row.label; }

class AddFromFileReadsNothing : public testing::TestWithParam<UnreadableFileCase> {};

// Gives at least `bytes` bytes in whole lines of 100: "#", 98 letters and the line break. For 4
// MiB + 1, that is 4194305, it takes 41944 lines or 4194400 bytes. Each line stays far below 999
// characters, so the size is the only thing to refuse.
std::string ManyCommentLines(size_t bytes) {
    const std::string line = "#" + std::string(98, 'c') + "\n";
    std::string text;
    while (text.size() < bytes) text += line;
    return text;
}

// Differs from the section tests above in what must happen to the good part: here the run adds
// nothing at all, and standard output stays empty even where the file starts with a section that
// could be added.
TEST_P(AddFromFileReadsNothing, AndSaysWhy) {
    const UnreadableFileCase& row = GetParam();
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    const std::string before = BothIniFiles(sandbox);
    std::string path = (sandbox.Root() / "sources.ini").string();
    if (row.path != nullptr)
        path = Replaced(row.path, "{root}", sandbox.Root().string());
    else
        testenv::WriteFile(path, row.content);

    auto run = Shell(sandbox, kTool + " add --from '" + path + "'");

    EXPECT_EQ(run.status, kFailed) << Describe(run);
    EXPECT_EQ(run.out, "");
    // The path is given back in the message as it was typed, so the same string serves for the
    // command line and for the expected text.
    EXPECT_EQ(run.err, "kestrine-dsn: " + path + " " + row.problem + "\n");
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

// A section that could be added, placed before the fault. If the tool added sections while still
// reading, this one would be stored and the comparison of the files would fail.
constexpr const char* kBefore = "[Before]\nDBQ=DEMODATA\n";

INSTANTIATE_TEST_SUITE_P(
    Tools, AddFromFileReadsNothing,
    testing::Values(
        UnreadableFileCase{"LineLongerThanUnixOdbcReads",
                           std::string(kBefore) + "[Long]\nDescription=" + std::string(988, 'x') + "\nDBQ=DEMODATA\n",
                           nullptr,
                           "was not read: line 4 is longer than 999 characters, more than unixODBC reads whole; no "
                           "data source was added"},
        UnreadableFileCase{"EndlessDevice", "", "/dev/zero",
                           "was not read: line 1 is longer than 999 characters, more than unixODBC reads whole; no "
                           "data source was added"},
        UnreadableFileCase{"LargerThanAnyList", kBefore + ManyCommentLines(4 * 1024 * 1024 + 1), nullptr,
                           "was not read: it is larger than 4 MiB, more than a list of data sources to add; no data "
                           "source was added"},
        UnreadableFileCase{"Folder", "", "{root}", "is a folder; a file of [sections] is needed"},
        UnreadableFileCase{"NoSection", "# only a comment\nDBQ=DEMODATA\n", nullptr, "holds no [section] of a data source"}),
    [](const testing::TestParamInfo<UnreadableFileCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// list

// A section of this driver and one of another, written into odbc.ini by hand as another tool
// would: in a value a tab, a byte that is no UTF-8, the C1 control U+009B (a terminal's CSI, in
// UTF-8 "C2 9B") and a lone byte 0x9B.
constexpr const char* kHandWritten =
    "[Other Driver's]\nDriver=Some Other Driver\nDBQ=x\n\n"
    "[Hand Made]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\n"
    "Description=tab\there \xff end \xc2\x9b[2J \x9b\n";

// python3 reads the JSON and prints each object back in its own canonical form.
constexpr const char* kReadBack =
    " | python3 -c 'import json,sys\n"
    "for d in json.load(sys.stdin.buffer):\n"
    "    d.pop(\"driver\")\n"
    "    d.pop(\"keys\")\n"
    "    print(json.dumps(d, sort_keys=True))'";

// One set of data sources seen four ways: read back through python3, as raw bytes, as a list of
// names and as a table. Two are added by the tool and one is written by hand, so values the tool
// would refuse to store are there to be listed.
TEST(Tools, ListJsonIsReadBackByAScript) {
    OdbcSandbox sandbox;
    ASSERT_EQ(Shell(sandbox, kTool + " add Alpha DBQ=DEMODATA 'Description=Say \"hi\" \\ ok'").status, kDone);
    ASSERT_EQ(Shell(sandbox, kTool + " add --system 'Beta Two' DBQ=DEMODATA 'Description=Été'").status, kDone);
    // Appended after the tool has written Alpha, which fixes the order in the user file: Alpha,
    // then Hand Made. The section of the other driver stands between them and must not be listed.
    testenv::WriteFile(sandbox.UserIni(), testenv::ReadFile(sandbox.UserIni()) + "\n" + kHandWritten);

    // kReadBack drops "driver" and "keys", which hold the path of this build's library; the keys
    // are checked by themselves further down.
    auto both = Shell(sandbox, kTool + " list --json" + kReadBack);
    ASSERT_EQ(both.status, kDone) << Describe(both);
    EXPECT_EQ(both.out,
              R"({"database": "DEMODATA", "description": "Say \"hi\" \\ ok", "name": "Alpha", "scope": "user"})" "\n"
              R"({"database": "DEMODATA", "description": "tab\there \ufffd end \u009b[2J \ufffd", "name": "Hand Made", "scope": "user"})" "\n"
              R"({"database": "DEMODATA", "description": "\u00c9t\u00e9", "name": "Beta Two", "scope": "system"})" "\n");

    // python3 would accept the character unescaped, so the read-back above cannot show how it was
    // written. This looks at the bytes themselves: U+009B has to be written as an escape.
    auto raw = Shell(sandbox, kTool + " list --json");
    EXPECT_EQ(raw.out.find("\xc2\x9b"), std::string::npos) << "the JSON itself carries no control character";

    auto system = Shell(sandbox, kTool + " list --system --json" + kReadBack);
    EXPECT_EQ(system.out,
              R"({"database": "DEMODATA", "description": "\u00c9t\u00e9", "name": "Beta Two", "scope": "system"})" "\n");

    auto names = Shell(sandbox, kTool + " list --user --names");
    EXPECT_EQ(names.out, "Alpha\nHand Made\n");

    // Each data source's keys, in file order, another tool's keys among them.
    auto keys = Shell(sandbox, kTool + " list --user --json | python3 -c 'import json,sys\n"
                                       "for d in json.load(sys.stdin): print(json.dumps(d[\"keys\"]))'");
    // Driver holds the library's path in the section the tool added and the registered name in the
    // hand-written one. Both are listed, so a data source counts as this driver's in either form.
    EXPECT_EQ(keys.out,
              R"({"Driver": ")" + testenv::BuildLibDir() + R"(/libtalclidr.so", "Description": "Say \"hi\" \\ ok", )"
              R"("DBQ": "DEMODATA", "OpenMode": "0", "TranslationDLL": "", "TranslationOption": ""})" "\n"
              R"({"Driver": "Kestrine ODBC Engine Interface", "DBQ": "DEMODATA", )"
              R"("Description": "tab\there \ufffd end \u009b[2J \ufffd"})" "\n")
        << Describe(keys);

    auto table = Shell(sandbox, kTool + " list");
    // The columns are as wide as their longest entry plus two blanks: "Hand Made" has 9
    // characters, so SCOPE starts at the twelfth.
    EXPECT_TRUE(HasLineStartingWith(table.out, "NAME       SCOPE   DATABASE  DESCRIPTION")) << table.out;
    EXPECT_TRUE(HasLine(table.out, "Beta Two   system  DEMODATA  Été")) << table.out;
    // In the table each character that cannot be shown becomes one "?": the tab, the byte FF,
    // U+009B, whose two bytes count as one character, and the lone 9B. What follows U+009B, "[2J",
    // stays as plain text.
    EXPECT_TRUE(HasLine(table.out, "Hand Made  user    DEMODATA  tab?here ? end ?[2J ?")) << table.out;
}

// The installer's answers come in buffers that grow until they fit: a section list far longer
// than a first buffer, and values longer than the setup library's 512 bytes.
TEST(Tools, ListReadsEveryNameAndWholeValues) {
    // Eighty sections with names of more than 900 characters make a name list of over 72000
    // characters, and each description is 900 long. A reader with a fixed buffer would lose names
    // or cut values.
    OdbcSandbox sandbox;
    const std::string longValue(900, 'v');
    std::string file;
    for (int i = 0; i < 80; ++i)
        file += "[Long " + std::to_string(i) + " " + std::string(900, 'n') + "]\nDriver=" + odbcenv::kDriver +
                "\nDescription=" + longValue + "\n\n";
    testenv::WriteFile(sandbox.UserIni(), file);

    // The names are cut to their first 8 characters, enough to tell all eighty apart while keeping
    // a failure readable. The status checked below is that of cut.
    auto names = Shell(sandbox, kTool + " list --names | cut -c1-8");
    ASSERT_EQ(names.status, kDone) << Describe(names);
    std::string expected;
    // Builds the same 8 characters: 7 gives "Long 7 n", while 79 gives "Long 79 " with the blank
    // at the end.
    for (int i = 0; i < 80; ++i) expected += ("Long " + std::to_string(i) + " nnn").substr(0, 8) + "\n";
    EXPECT_EQ(names.out, expected);

    // Takes the last entry, which arrives only if the list was read to its end, and prints the
    // length of its description instead of the text: all 900 characters have to be there.
    auto last = Shell(sandbox, kTool + " list --json | python3 -c 'import json,sys; d=json.load(sys.stdin)[-1]; "
                                       "print(d[\"name\"][:7], len(d[\"description\"]))'");
    EXPECT_EQ(last.out, "Long 79 900\n") << Describe(last);
}

// The user file is not empty, but its one section is another driver's. The result has to be a
// valid empty array, as json.load() fails on no input at all and python3 would then exit with an
// error.
TEST(Tools, ListOfNoDataSourcesIsAnEmptyArray) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    auto run = Shell(sandbox, kTool + " list --json | python3 -c 'import json,sys; print(json.load(sys.stdin))'");
    EXPECT_EQ(run.status, kDone) << Describe(run);
    EXPECT_EQ(run.out, "[]\n");
}

// A real odbc.ini, copied whole, is a file to add from: unixODBC's own sections are skipped with
// a line each, and "-" is standard input.
TEST(Tools, AddFromARealOdbcIniOnStandardInput) {
    OdbcSandbox sandbox;
    const fs::path copied = sandbox.Root() / "copied.ini";
    testenv::WriteFile(copied, "[ODBC Data Sources]\nReal = Kestrine ODBC Engine Interface\n\n[ODBC]\nTrace = No\n\n"
                               "[Real]\nDriver = Kestrine ODBC Engine Interface\nDBQ = DEMODATA\n[default]\nx=1\n");
    // The redirection inside the command replaces the /dev/null that Shell() gives as standard
    // input.
    auto run = Shell(sandbox, kTool + " add --from - < '" + copied.string() + "'");
    EXPECT_EQ(run.status, kDone) << Describe(run);
    EXPECT_EQ(run.out, "Data source \"Real\" added\n");
    EXPECT_EQ(run.err,
              "kestrine-dsn: the section [ODBC Data Sources] (line 1) was skipped: it holds unixODBC's settings, not "
              "a data source\n"
              "kestrine-dsn: the section [ODBC] (line 4) was skipped: it holds unixODBC's settings, not a data source\n"
              "kestrine-dsn: the section [default] (line 10) was skipped: it holds unixODBC's settings, not a data "
              "source\n");
    EXPECT_EQ(Shell(sandbox, "odbcinst -q -s").out, "[Real]\n");
}

// ---------------------------------------------------------------------------------------------
// show and apply

TEST(Tools, ShowFindsTheUsersThenTheSystemDataSource) {
    // The two files hold one data source each, and neither name is in both, so a hit also tells
    // which file was read.
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), "[Mine]\nDriver=Another Driver\nTrace=Yes\n");
    testenv::WriteFile(sandbox.SystemIni(), "[Shared]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\n");
    struct Case {
        const char* arguments;  // after "kestrine-dsn show"
        int status;
        const char* out;
        const char* err;
    };
    // The first row asks for "mine" and gets the header as it is stored, [Mine], although the data
    // source belongs to another driver: show does not look at the owner. --user and --system limit
    // the search to one file, and the message for a miss names just the files that were searched.
    // With --json a single object is printed, not an array of one.
    const Case cases[] = {
        {"mine", kDone, "[Mine]\nDriver=Another Driver\nTrace=Yes\n", ""},
        {"Shared", kDone, "[Shared]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\n", ""},
        {"Shared --user", kFailed, "", "kestrine-dsn: there is no data source \"Shared\" in the user's odbc.ini\n"},
        {"Mine --system", kFailed, "", "kestrine-dsn: there is no data source \"Mine\" in the system odbc.ini\n"},
        {"Nobody", kFailed, "", "kestrine-dsn: there is no data source \"Nobody\" in the user's or the system odbc.ini\n"},
        {"Shared --json", kDone,
         R"({"name": "Shared", "scope": "system", "database": "DEMODATA", "description": "", )"
         R"("driver": "Kestrine ODBC Engine Interface", "keys": {"Driver": "Kestrine ODBC Engine Interface", )"
         R"("DBQ": "DEMODATA"}})" "\n", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.arguments);
        auto run = Shell(sandbox, kTool + " show " + row.arguments);
        EXPECT_EQ(run.status, row.status) << Describe(run);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
    }
}

// A fleet's file of 50 data sources: --check tells what would change and writes nothing (3),
// apply makes it so and says what it did (3), and then there is nothing left to do (0). Only the
// keys that differ are configured, another tool's keys stay, and --prune removes only this
// driver's data sources that the file does not name.
TEST(Tools, ApplyMakesTheDataSourcesWhatTheFileSays) {
    // The steps build on each other: check, apply, check again, apply with --prune, and the same
    // once more. The starting state has a data source of another driver, one that differs from the
    // file and one that the file does not name.
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), "[Payroll]\nDriver=Another Driver\nDBQ=pay\n");
    ASSERT_EQ(Shell(sandbox, kTool + " add Site07 DBQ=DEMODATA Description=old").status, kDone);
    ASSERT_EQ(Shell(sandbox, kTool + " add Retired DBQ=DEMODATA").status, kDone);
    // Another tool's key in a data source of ours.
    std::string stored = testenv::ReadFile(sandbox.UserIni());
    // 9 is the length of "[Site07]\n", so the header is replaced by itself and one more line. The
    // new key then stands first in the section, where a rewrite of the section would be likely to
    // lose it.
    stored.replace(stored.find("[Site07]\n"), 9, "[Site07]\nOwner=ops\n");
    testenv::WriteFile(sandbox.UserIni(), stored);
    const fs::path fleet = sandbox.Root() / "fleet.ini";
    // The file opens with a section of unixODBC's own settings, as a copied odbc.ini would; it
    // must not show up as a data source in the output.
    std::string text = "[ODBC]\nTrace=No\n";
    std::string added;
    for (int site = 1; site <= 50; ++site) {
        const std::string name = "Site" + std::string(site < 10 ? "0" : "") + std::to_string(site);
        // Even sites get OpenMode by name and odd ones the number 0, so the second check also
        // proves that "read-only" in the file and "1" in odbc.ini count as equal.
        text += "[" + name + "]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\nDescription=Site " +
                std::to_string(site) + "\nOpenMode=" + (site % 2 == 0 ? "read-only" : "0") + "\n";
        // Collects the lines expected for the 49 new data sources. Site07 is stored already and
        // gets the line in `plan` instead.
        if (site != 7) added += "added \"" + name + "\"\n";
    }
    testenv::WriteFile(fleet, text);
    const std::string before = BothIniFiles(sandbox);
    // Only Description is named: DBQ is the same, and site 7 is odd, so its OpenMode is 0, which
    // the add had stored as the default.
    const std::string plan = "changed \"Site07\" (Description)\n";

    auto check = Shell(sandbox, kTool + " apply --check '" + fleet.string() + "'");
    EXPECT_EQ(check.status, kChanged) << Describe(check);
    // The report follows the order of the file, so the line for Site07 is set in between those for
    // Site06 and Site08.
    EXPECT_EQ(check.out, added.substr(0, added.find("added \"Site08\"")) + plan +
                             added.substr(added.find("added \"Site08\"")));
    EXPECT_EQ(BothIniFiles(sandbox), before);

    // Done is 0, as for every other verb: `set -e` scripts and configuration tools go on.
    auto applied = Shell(sandbox, kTool + " apply '" + fleet.string() + "'");
    EXPECT_EQ(applied.status, kDone) << Describe(applied);
    // The check's output is a promise for the real run: both print the same lines, and they differ
    // in the exit status and in whether the files change.
    EXPECT_EQ(applied.out, check.out);
    auto site07 = *OdbcSandbox::ReadSection(sandbox.UserIni(), "Site07");
    EXPECT_EQ(site07["Description"], "Site 7");
    EXPECT_EQ(site07["Owner"], "ops");
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Site50"))["OpenMode"], "1");

    // The same command that gave kChanged before now gives kDone, which is how a script learns
    // that nothing is pending.
    auto again = Shell(sandbox, kTool + " apply --check '" + fleet.string() + "'");
    EXPECT_EQ(again.status, kDone) << Describe(again);
    EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 50);
    EXPECT_TRUE(HasLine(again.out, "unchanged \"Site50\"")) << again.out;
    // "changed" is also the end of "unchanged", so a plain search for it would always hit. The
    // first hit of the shorter text has to lie two characters inside the first hit of the longer
    // one, behind its "un".
    EXPECT_EQ(again.out.find("changed \"Site"), again.out.find("unchanged \"Site") + 2);

    // Here the file comes from standard input, named "-". With --detailed-exitcode a run that
    // changed something exits with kChanged, where the apply above reported kDone.
    auto pruned = Shell(sandbox, kTool + " apply --prune --detailed-exitcode - < '" + fleet.string() + "'");
    EXPECT_EQ(pruned.status, kChanged) << Describe(pruned);
    EXPECT_TRUE(HasLine(pruned.out, "removed \"Retired\"")) << pruned.out;
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Retired"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Payroll")) << "another driver's data source stays";
    // The same options with nothing left to do give kDone, so the status tells a run with changes
    // from one without.
    EXPECT_EQ(Shell(sandbox, kTool + " apply --prune --detailed-exitcode '" + fleet.string() + "'").status, kDone);
}

// Each data source is one request, done whole or not at all: a refused section changes nothing
// of its own and the others go on; the exit status is 1.
TEST(Tools, ApplyRefusalsAreOneDataSourceEach) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), "[Payroll]\nDriver=Another Driver\nDBQ=pay\n");
    ASSERT_EQ(Shell(sandbox, kTool + " add Sales DBQ=DEMODATA").status, kDone);
    const fs::path file = sandbox.Root() / "mixed.ini";
    testenv::WriteFile(file, "[Payroll]\nDBQ=DEMODATA\n[Sales]\nDBQ=NOSUCHDATABASE\nDescription=x\n"
                             "[Fresh]\nDBQ=DEMODATA\n[Typo]\nDBQ=DEMODATA\nColour=red\n[fresh]\nDBQ=DEMODATA\n");
    const std::string sales = testenv::ReadFile(sandbox.UserIni());
    // The check makes the run's own requests (the database looked up in the catalogue) on a copy.
    fs::create_directories(sandbox.Root() / "tmp");
    // Gives the check a temporary folder of its own, which is empty before, so that anything left
    // behind can be seen afterwards.
    auto check = Shell(sandbox, "TMPDIR='" + (sandbox.Root() / "tmp").string() + "' " + kTool + " apply --check '" +
                                    file.string() + "'");
    // A refusal outweighs pending changes: Fresh would be added, yet the status is kFailed and not
    // kChanged.
    EXPECT_EQ(check.status, kFailed) << Describe(check);
    EXPECT_EQ(check.out, "added \"Fresh\"\n");
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), sales);
    EXPECT_TRUE(fs::is_empty(sandbox.Root() / "tmp")) << "the copy is gone";
    auto run = Shell(sandbox, kTool + " apply '" + file.string() + "'");
    EXPECT_EQ(run.status, kFailed) << Describe(run);
    // Of the two sections that share a name, the first is carried out and the second is refused.
    EXPECT_EQ(run.out, "added \"Fresh\"\n");
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: refused \"Payroll\": it is stored for the driver \"Another Driver\""))
        << run.err;
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: refused \"Typo\": line 10: unknown key \"Colour\"; the keys are "
                                 "Description, DBQ, OpenMode, TranslationDLL, TranslationOption, ReplicationSystem"))
        << run.err;
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: refused \"fresh\": line 11: the file names it twice")) << run.err;
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Sales\" was not configured")) << run.err;
    // Check and run have to give the same reasons, word for word and in the same order. That works
    // only while both make the same requests, so a test added to one path alone would show up
    // here.
    EXPECT_EQ(check.err, run.err);
    auto stored = *OdbcSandbox::ReadSection(sandbox.UserIni(), "Sales");
    // The section asked for a bad DBQ and a good Description. Neither may have been stored; a tool
    // that wrote key by key would have left "x" in Description.
    EXPECT_EQ(stored["DBQ"], "DEMODATA");
    EXPECT_EQ(stored["Description"], odbcenv::kDriver) << "the refused change left every key of it";
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Typo"));
}

// ---------------------------------------------------------------------------------------------
// rename

// Every key goes along in its place, and every other line of the file stays as it was; unixODBC's
// own list of data sources follows the name. The file keeps its permissions and, behind a link,
// the link stays a link.
TEST(Tools, RenameKeepsEveryKeyAndEveryOtherLine) {
    OdbcSandbox sandbox;
    const std::string driver = odbcenv::kDriver;
    // The real file lies in a folder of its own, so that the count at the end of the test sees
    // nothing but this file and what the rename may have left beside it.
    const fs::path real = sandbox.Root() / "dotfiles" / "odbc.ini";
    fs::create_directories(real.parent_path());
    // Holds what a rewrite easily loses: a comment, blank lines, blanks around "=", and text
    // behind a value. The list spells the name "Old" and the section "[old]", so both have to be
    // found without regard to case.
    testenv::WriteFile(real, "; the team's data sources\n[ODBC Data Sources]\nOld = " + driver +
                                 "\nKeep = Another Driver\n\n[Keep]\nDriver=Another Driver\n\n[old]\nDriver=" + driver +
                                 "\nDBQ=DEMODATA\nOwner = ops   ; theirs\nOpenMode=1\n\n[Last]\nDriver=" + driver +
                                 "\nDBQ=DEMODATA\n");
    // Permissions that a newly made file is unlikely to have by default. If the file is put in
    // place as a new copy, they have to be carried over.
    fs::permissions(real, fs::perms(0640));
    fs::remove(sandbox.UserIni());
    fs::create_symlink(real, sandbox.UserIni());

    auto renamed = Shell(sandbox, kTool + " rename Old 'New Name'");
    ASSERT_EQ(renamed.status, kDone) << Describe(renamed);
    EXPECT_EQ(renamed.out, "Data source \"Old\" renamed to \"New Name\"\n");
    // The whole file is compared. Two lines differ from the original, the entry in [ODBC Data
    // Sources] and the section's header; the rest, the comment behind "ops" included, is the same
    // byte for byte.
    EXPECT_EQ(testenv::ReadFile(real), "; the team's data sources\n[ODBC Data Sources]\nNew Name = " + driver +
                                           "\nKeep = Another Driver\n\n[Keep]\nDriver=Another Driver\n\n[New Name]\n"
                                           "Driver=" + driver + "\nDBQ=DEMODATA\nOwner = ops   ; theirs\nOpenMode=1\n\n"
                                           "[Last]\nDriver=" + driver + "\nDBQ=DEMODATA\n");
    // Asks about the link itself, whereas fs::status() in the next check follows links and would
    // see the real file. Moving a new file onto the link's own name would replace the link and
    // fail here.
    EXPECT_TRUE(fs::is_symlink(sandbox.UserIni()));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    auto shown = Shell(sandbox, "odbcinst -q -s -n 'New Name'");
    EXPECT_TRUE(HasLine(shown.out, "OpenMode=1")) << shown.out;
    // Collects the entries of the real file's folder by running an iterator to its end; one entry
    // is the file itself.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(real.parent_path()), fs::directory_iterator()).size(), 1u)
        << "no temporary file is left";
}

// Refused renames change nothing and say why; --replace replaces NEW, and a rename to the same
// name in other letters is one.
TEST(Tools, RenameRefusesWhatItMustNotDo) {
    OdbcSandbox sandbox;
    const std::string driver = odbcenv::kDriver;
    testenv::WriteFile(sandbox.UserIni(), std::string(kKeepSection) + "[Ours]\nDriver=" + driver +
                                              "\nDBQ=DEMODATA\n[Taken]\nDriver=" + driver + "\nDBQ=DEMODATA\n");
    testenv::WriteFile(sandbox.SystemIni(), "[Shared]\nDriver=" + driver + "\nDBQ=DEMODATA\n");
    const std::string before = BothIniFiles(sandbox);
    // The refusals are of three kinds: NEW is taken, by this driver or another; OLD is not this
    // driver's, not stored, or in the other scope; NEW is no usable name. The long name has 34
    // bytes, two over the limit. The line break in another is shown as "?" in the message.
    const std::pair<const char*, const char*> refusals[] = {
        {"rename Ours Taken", "the data source \"Ours\" was not renamed: a data source named \"Taken\" is stored; "
                              "--replace replaces it"},
        {"rename Ours Keep", "the data source \"Ours\" was not renamed: a data source named \"Keep\" is stored; "
                             "--replace replaces it"},
        {"rename Keep Mine", "the data source \"Keep\" was not renamed: it belongs to the driver \"Another Driver\", "
                             "not \"Kestrine ODBC Engine Interface\""},
        {"rename Typo Mine", "the data source \"Typo\" was not renamed: it is not stored in the user odbc.ini"},
        {"rename Shared Mine", "the data source \"Shared\" was not renamed: it is a system data source; kestrine-dsn "
                               "rename --system \"Shared\" \"Mine\" renames it"},
        {"rename Ours 9Lives", "the data source \"Ours\" was not renamed: \"9Lives\" cannot be a data source's name: "
                               "its first character is not a letter"},
        {"rename Ours 'A]B'", "the data source \"Ours\" was not renamed: \"A]B\" cannot be a data source's name: it "
                              "holds one of [ ] { } ( ) ? * = ! @ , ;"},
        {"rename Ours \"$(printf 'A\\nB')\"", "the data source \"Ours\" was not renamed: \"A?B\" cannot be a data "
                                              "source's name: it holds a control character"},
        {"rename Ours 'ODBC Data Sources'", "the data source \"Ours\" was not renamed: \"ODBC Data Sources\" cannot "
                                            "be a data source's name: unixODBC keeps its settings in that section"},
        {"rename Ours Ours", "the data source \"Ours\" was not renamed: NEW is its name already"},
        {"rename Ours A123456789012345678901234567890123", "the data source \"Ours\" was not renamed: "
                                                         "\"A123456789012345678901234567890123\" cannot be a data "
                                                         "source's name: the installer takes at most 32 bytes"},
    };
    for (const auto& [arguments, reason] : refusals) {
        SCOPED_TRACE(arguments);
        auto run = Shell(sandbox, kTool + " " + arguments);
        EXPECT_EQ(run.status, kFailed) << Describe(run);
        EXPECT_EQ(run.err, "kestrine-dsn: " + std::string(reason) + "\n");
        EXPECT_EQ(BothIniFiles(sandbox), before);
    }

    // Replacing must remove the old [Taken] as well as rename [Ours]. Two sections of one name
    // would both be in the file, and the list below would show the name twice.
    auto replaced = Shell(sandbox, kTool + " rename --replace Ours Taken");
    ASSERT_EQ(replaced.status, kDone) << Describe(replaced);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Ours"));
    auto names = Shell(sandbox, kTool + " list --names --user");
    EXPECT_EQ(names.out, "Taken\n") << "one section of that name is left";
    // Without --replace, although "TAKEN" matches a stored name when case is ignored: the match is
    // the data source itself, so there is nothing to replace.
    auto cased = Shell(sandbox, kTool + " rename Taken TAKEN");
    EXPECT_EQ(cased.status, kDone) << Describe(cased);
    EXPECT_EQ(Shell(sandbox, kTool + " list --names --user").out, "TAKEN\n");
    // The option stands before the verb here; in the other tests it follows the verb, and both
    // places have to work.
    auto system = Shell(sandbox, kTool + " --system rename Shared Everyone");
    EXPECT_EQ(system.out, "System data source \"Shared\" renamed to \"Everyone\"\n") << Describe(system);
}

// The rename takes the lock that the setup library's requests take, and works on the file that
// the name stands for once it has the lock: a request that copied the file under the lock and
// put its copy in place (as the library's requests do) loses nothing, and nor does the rename.
TEST(Tools, RenameWaitsForARequestThatHoldsTheFile) {
    OdbcSandbox sandbox;
    ASSERT_EQ(Shell(sandbox, kTool + " add Old DBQ=DEMODATA").status, kDone);
    const std::string ini = sandbox.UserIni().string();
    // A request of the library's holds the lock on the file's folder.
    const std::string request = "flock '" + sandbox.UserIni().parent_path().string() + "' -c \"cp '" + ini + "' '" + ini + ".new'; sleep 0.4; printf '[Beside]\\nDriver=" +
                                odbcenv::kDriver + "\\nDBQ=DEMODATA\\n' >> '" + ini + ".new'; mv '" + ini + ".new' '" + ini +
                                "'\" & sleep 0.1; ";
    // The request in the background takes the lock at once, copies the file, waits 0.4 seconds,
    // adds [Beside] to the copy and moves it into place. The rename starts after 0.1 seconds,
    // while the lock is held. Had it read the file before waiting for the lock, it would write
    // back a text without [Beside]. Had it not waited at all, the copy would bring the name Old
    // back. `wait` keeps the shell until the request is over.
    auto run = Shell(sandbox, request + kTool + " rename Old New; wait");
    EXPECT_EQ(run.status, kDone) << Describe(run);
    const std::string names = Shell(sandbox, kTool + " list --names").out;
    // Both changes are there: the renamed section in its old place, and behind it the one that the
    // other request appended.
    EXPECT_EQ(names, "New\nBeside\n") << testenv::ReadFile(sandbox.UserIni());
}

// ---------------------------------------------------------------------------------------------
// engine

std::string UserName() {
    // getpwuid() returns a pointer to storage of its own, or null when the user has no entry. The
    // name is copied into the returned string; without an entry the result is empty.
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr ? entry->pw_name : "";
}

// What a program of the system that loads the build's client driver needs before it.
std::string ClientPrefix() {
#ifdef TALSETUP_SANITIZER_RUNTIME
    // The macro has to be a string literal, since it is joined with its neighbours at compile
    // time. The result ends with a blank and can be put straight in front of a program's name.
    // Leak detection is off, so that leaks found at the end of a program do not change its output
    // or status.
    return "LD_PRELOAD=" TALSETUP_SANITIZER_RUNTIME " ASAN_OPTIONS=detect_leaks=0 ";
#else
    return "";
#endif
}

// A new user's connection is refused while no engine runs, the refusal names the command, and
// the command's start and stop decide what isql sees next.
TEST(Tools, EngineStartAndStopDecideWhetherConnectionsAreAnswered) {
    // The sandbox starts with a stopped server and an installed workstation engine. Each step
    // changes the state file, and the next program, a separate process, has to see it; the order
    // of the steps is the test.
    OdbcSandbox sandbox("server=no\nworkstation=installed\n");
    testenv::WriteFile(sandbox.UserIni(), std::string("[Demo]\nDriver=") + odbcenv::kDriver + "\nDBQ=DEMODATA\n");
    // isql gets /dev/null as input, so it ends after connecting and does not wait for a statement.
    const std::string isql = ClientPrefix() + "isql -v Demo < /dev/null";
    const std::string stateFile = (sandbox.DataDir() / "engine.ini").string();

    auto status = Shell(sandbox, kTool + " engine status");
    // Status has an exit code of its own for "no engine answers", so a script need not read the
    // text. After the start the same command gives kDone.
    EXPECT_EQ(status.status, kstr::tools::kNotRunning) << Describe(status);
    EXPECT_EQ(status.out, "Engines of the user: " + UserName() + " (each user has engines of their own)\n"
                          "Server engine:       stopped\nWorkstation engine:  installed, not running\n"
                          "State file:          " + stateFile + "\n"
                          "No engine answers connections; kestrine-dsn engine start starts the server.\n");
    auto refused = Shell(sandbox, isql);
    // 08001 is the SQLSTATE for a connection that could not be made. isql's messages are searched
    // in its standard output.
    EXPECT_NE(refused.out.find("[08001]"), std::string::npos) << Describe(refused);
    EXPECT_NE(refused.out.find("is running; kestrine-dsn engine start starts the server"), std::string::npos)
        << Describe(refused);

    // The second start finds the server running: it says so and still exits with kDone, so a
    // script can start the engine without asking first.
    const std::pair<const char*, const char*> steps[] = {
        {"start", "The server engine is started.\n"}, {"start", "The server engine was running already.\n"}};
    for (const auto& [action, said] : steps) {
        auto run = Shell(sandbox, kTool + " engine " + action);
        EXPECT_EQ(run.status, kDone) << Describe(run);
        EXPECT_EQ(run.out, said);
    }
    EXPECT_EQ(Shell(sandbox, kTool + " engine status").status, kDone);
    auto connected = Shell(sandbox, isql);
    EXPECT_NE(connected.out.find("Connected!"), std::string::npos) << Describe(connected);

    // stop stops a running workstation engine too, and leaves an installed one installed.
    testenv::WriteFile(stateFile, "server=yes\nworkstation=running\n");
    auto stopped = Shell(sandbox, kTool + " engine stop");
    EXPECT_EQ(stopped.out, "The engine is stopped.\n");
    // Both values change: the server from yes to no, and the workstation engine from running to
    // installed, not to absent.
    EXPECT_EQ(testenv::ReadFile(stateFile), "server=no\nworkstation=installed\n");
    EXPECT_EQ(Shell(sandbox, kTool + " engine stop").out, "No engine was running.\n");
    EXPECT_NE(Shell(sandbox, isql).out.find("[08001]"), std::string::npos);

    // A data folder that cannot be had is told, and nothing is written elsewhere.
    const fs::path notAFolder = sandbox.Root() / "a-file";
    // An empty file in the place of the folder. KSTR_DATA_DIR in front of the command holds for
    // that one run, so the sandbox's own data folder is not involved.
    testenv::WriteFile(notAFolder, "");
    auto unusable = Shell(sandbox, "KSTR_DATA_DIR='" + notAFolder.string() + "' " + kTool + " engine start");
    EXPECT_EQ(unusable.status, kFailed) << Describe(unusable);
    EXPECT_EQ(unusable.err, "kestrine-dsn: the engine's data folder " + notAFolder.string() +
                                " cannot be used (not a folder of this user's own, or not writable)\n");
}

// ---------------------------------------------------------------------------------------------
// Usage, help and version

TEST(Tools, UsageErrorsExitTwoAndTouchNothing) {
    // Runs each faulty command line in the same sandbox. Every row has to exit with kUsage, print
    // nothing on standard output, name the problem on a line of its own and add the usage text.
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    const std::string before = BothIniFiles(sandbox);
    // Several rows name f.ini, which the test never makes: the complaint is about the options, so
    // these have to be checked before the file is opened. The list of verbs and the lists of keys
    // are spelled out here, so a new verb or attribute needs these rows changed too.
    const std::pair<const char*, const char*> cases[] = {
        {"", "kestrine-dsn: no command given"},
        {"frobnicate X", "kestrine-dsn: unknown command \"frobnicate\""},
        {"help frobnicate", "kestrine-dsn: there is no verb \"frobnicate\"; the verbs are add, configure, remove, "
                            "rename, list, show, apply, register, unregister, engine, version"},
        {"help add list", "kestrine-dsn: help takes one verb"},
        {"add --silent", "kestrine-dsn: NAME is needed without the dialog"},
        {"add --dialog --silent X DBQ=DEMODATA", "kestrine-dsn: --dialog and --silent exclude each other"},
        {"add --system --user X DBQ=DEMODATA", "kestrine-dsn: --system and --user exclude each other"},
        {"add X DBQ", "kestrine-dsn: \"DBQ\" is not KEY=VALUE"},
        {"add X =DEMODATA", "kestrine-dsn: \"=DEMODATA\" has no key"},
        {"add X DSN=Y", "kestrine-dsn: give the data source's name as NAME, not as DSN="},
        {"add X DBQ=DEMODATA Bogus=1", "kestrine-dsn: unknown key \"Bogus\"; the keys are Description, DBQ, "
                                       "OpenMode, TranslationDLL, TranslationOption, ReplicationSystem"},
        {"configure X Password=secret", "kestrine-dsn: unknown key \"Password\"; the keys are Description, DBQ, "
                                        "OpenMode, TranslationDLL, TranslationOption, ReplicationSystem"},
        {"add X DBQ=DEMODATA OpenMode=7", "kestrine-dsn: OpenMode \"7\" is none of 0 (normal), 1 (read-only), "
                                          "-1 (accelerated), -4 (exclusive)"},
        {"configure X OpenMode=abc", "kestrine-dsn: OpenMode \"abc\" is none of 0 (normal), 1 (read-only), "
                                     "-1 (accelerated), -4 (exclusive)"},
        {"add --replace --dialog X", "kestrine-dsn: --replace adds without dialogs; --dialog does not go with it"},
        {"configure --replace X", "kestrine-dsn: unknown option --replace for configure"},
        {"add --bogus X", "kestrine-dsn: unknown option --bogus for add"},
        {"add --from", "kestrine-dsn: --from needs a value"},
        {"add --from f.ini X", "kestrine-dsn: --from takes its data sources from the file, not from NAME or KEY=VALUE"},
        {"add --from f.ini --dialog", "kestrine-dsn: --from adds without dialogs; --dialog does not go with it"},
        {"configure --from f.ini", "kestrine-dsn: unknown option --from for configure"},
        {"remove --dialog", "kestrine-dsn: remove needs the NAME of the data source"},
        {"list extra", "kestrine-dsn: unexpected argument \"extra\""},
        {"list --json --names", "kestrine-dsn: --json and --names exclude each other"},
        {"register --lib-dir", "kestrine-dsn: --lib-dir needs a value"},
        {"unregister --lib-dir x", "kestrine-dsn: unknown option --lib-dir for unregister"},
        {"engine", "kestrine-dsn: engine takes one of status, start, stop"},
        {"engine restart", "kestrine-dsn: engine takes one of status, start, stop, not \"restart\""},
        {"show", "kestrine-dsn: show needs NAME"},
        {"show A B", "kestrine-dsn: unexpected argument \"B\""},
        {"apply", "kestrine-dsn: apply needs FILE"},
        {"apply f.ini --user", "kestrine-dsn: unknown option --user for apply"},
        {"apply missing.ini", "kestrine-dsn: there is no file missing.ini; nothing was changed"},
        {"rename Old", "kestrine-dsn: rename needs OLD and NEW, the names of the data source"},
        {"rename Old New Extra", "kestrine-dsn: unexpected argument \"Extra\""},
        {"rename --dialog Old New", "kestrine-dsn: unknown option --dialog for rename"},
        {"--system", "kestrine-dsn: no verb given after the options"},
        {"--system frobnicate", "kestrine-dsn: unknown command \"frobnicate\""},
        {"--json add X DBQ=DEMODATA", "kestrine-dsn: unknown option --json for add"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(arguments);
        auto run = Shell(sandbox, kTool + " " + arguments);
        EXPECT_EQ(run.status, kUsage) << Describe(run);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(HasLine(run.err, problem)) << Describe(run);
        EXPECT_TRUE(HasLineStartingWith(run.err, "Usage: kestrine-dsn ")) << Describe(run);
    }
    // Compared once, after all rows. A difference shows that some row wrote, but not which one.
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

TEST(Tools, HelpOnEveryVerbAndTheVersion) {
    OdbcSandbox sandbox;
    for (const std::string verb :
         {"add", "configure", "remove", "rename", "list", "show", "apply", "register", "unregister", "engine",
          "version"}) {
        // Three ways to ask for the same text: the long option, the short one and the verb help.
        for (const std::string& arguments : {verb + " --help", verb + " -h", "help " + verb}) {
            auto run = Shell(sandbox, kTool + " " + arguments);
            EXPECT_EQ(run.status, kDone) << arguments;
            // rfind() with position 0 can match only at the very start, so this checks how the
            // output begins without searching the rest.
            EXPECT_EQ(run.out.rfind("Usage: kestrine-dsn " + verb, 0), 0u) << arguments << "\n" << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
    auto help = Shell(sandbox, kTool + " --help");
    EXPECT_EQ(help.status, kDone);
    // The exit codes are part of what the help promises. The sentence is compared whole, so a
    // change to a code's meaning has to be made here as well.
    EXPECT_TRUE(HasLine(help.out, "Exit status: 0 done, 1 refused or failed (the reasons are printed), 2 usage "
                                  "error; apply --check: 3 changes are pending; engine status: 3 no engine "
                                  "answers."));
    // The version itself is left open and only the name in front is checked. The other two
    // spellings below are compared with this output.
    auto version = Shell(sandbox, kTool + " --version");
    EXPECT_EQ(version.status, kDone);
    EXPECT_EQ(version.out.rfind("kestrine-dsn ", 0), 0u) << version.out;
    for (const char* spelling : {" -V", " version"}) {
        auto again = Shell(sandbox, kTool + spelling);
        EXPECT_EQ(again.status, kDone) << spelling;
        EXPECT_EQ(again.out, version.out) << spelling;
    }
    // What cannot be written whole is a failure, with the reason.
    for (const char* arguments : {" --help", " help add", " -V", " list"}) {
        // /dev/full takes the place of standard output, and each write to it fails for lack of
        // space. Short output can sit in a buffer until the end, so the tool has to check the
        // final flush too before it reports success. Standard error still goes to the file that
        // Shell() reads.
        auto full = Shell(sandbox, kTool + arguments + " >/dev/full");
        EXPECT_EQ(full.status, kFailed) << arguments;
        EXPECT_EQ(full.err, "kestrine-dsn: the output could not be written: No space left on device\n") << arguments;
    }
}

// ---------------------------------------------------------------------------------------------
// Bash completion, as installed, run by bash itself.

// Runs bash on the installed completion: each `complete_words WORD...` line of `lines` prints
// the words offered for the last WORD, on one line, in the sandbox's folder.
Outcome Complete(const OdbcSandbox& sandbox, const std::string& lines) {
    // Plays bash's part in programmable completion: it sets the variables that bash would set and
    // calls the completion function directly, so that no interactive shell is needed.
    const fs::path script = sandbox.Root() / "complete.sh";
    // COMP_CWORD is the index of the word being completed, counted from 0. For `complete_words
    // kestrine-dsn con` there are two words, so it is 1; the function gets "con" as the current
    // word and "kestrine-dsn" as the one before. As the command it gets the full path of the built
    // tool. COMPREPLY is emptied first, so an answer cannot carry over to the next line.
    testenv::WriteFile(script,
                       "source '" + kBin + "/../share/bash-completion/completions/kestrine-dsn'\n"
                       "complete_words() {\n"
                       "    COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=()\n"
                       "    _kestrine_dsn '" + kTool + "' \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "    echo \"${COMPREPLY[*]}\"\n"
                       "}\n" + lines);
    // Runs in the sandbox's folder, so that completion of file names sees only what the test put
    // there, and a file made by mistake would land where the test looks for it.
    return Shell(sandbox, "cd '" + sandbox.Root().string() + "' && bash '" + script.string() + "'");
}

TEST(Tools, BashCompletesVerbsOptionsNamesAndKeys) {
    OdbcSandbox sandbox;
    // The two user names begin with the same letter and one holds a blank, so a reply has to match
    // by prefix and still keep "My Data" as one word. Shared exists only in the system file and
    // must not be offered for the user's scope.
    ASSERT_EQ(Shell(sandbox, kTool + " add 'My Data' DBQ=DEMODATA").status, kDone);
    ASSERT_EQ(Shell(sandbox, kTool + " add Mine DBQ=DEMODATA").status, kDone);
    ASSERT_EQ(Shell(sandbox, kTool + " add --system Shared DBQ=DEMODATA").status, kDone);
    // A name another tool wrote: completion offers it quoted and never runs it.
    // A section written twice is offered once.
    testenv::WriteFile(sandbox.UserIni(), testenv::ReadFile(sandbox.UserIni()) + "\n[$(touch PWNED)]\nDriver=" +
                                              odbcenv::kDriver + "\nDBQ=DEMODATA\n[Mine]\nDriver=" +
                                              odbcenv::kDriver + "\n");
    // Only the names of the scope given, the user's by default.
    auto run = Complete(sandbox, "complete_words kestrine-dsn con\n"
                                 "complete_words kestrine-dsn configure ''\n"
                                 "complete_words kestrine-dsn remove --system ''\n"
                                 "complete_words kestrine-dsn configure --user ''\n"
                                 "complete_words kestrine-dsn configure M\n"
                                 "complete_words kestrine-dsn configure Mine D\n"
                                 "complete_words kestrine-dsn add New DBQ = DEMODATA Open\n"
                                 "complete_words kestrine-dsn list --j\n"
                                 "complete_words kestrine-dsn add --fr\n"
                                 "complete_words kestrine-dsn add New OpenMode =\n"
                                 "complete_words kestrine-dsn configure Mine OpenMode = r\n"
                                 "complete_words kestrine-dsn add New DBQ = \n"
                                 "complete_words kestrine-dsn rename ''\n"
                                 "complete_words kestrine-dsn rename Mine ''\n");
    ASSERT_EQ(run.status, kDone) << Describe(run);
    // Had the completion let the shell evaluate the names, the command inside the hand-written one
    // would have run and left this file.
    EXPECT_FALSE(fs::exists(sandbox.Root() / "PWNED"));
    // One line for each request, in their order. The "=" stands as a word of its own in the
    // requests because bash splits words there. So "OpenMode = r" asks for a value and gets
    // "read-only", while "DBQ =" has nothing to offer and gives an empty line. The last line is
    // empty as well: NEW in a rename is a new name, so no stored one is suggested.
    EXPECT_EQ(run.out,
              "configure\n"
              "My\\ Data Mine \\$\\(touch\\ PWNED\\)\n"
              "Shared\n"
              "My\\ Data Mine \\$\\(touch\\ PWNED\\)\n"
              "My\\ Data Mine\n"
              "Description= DBQ=\n"
              "OpenMode=\n"
              "--json\n"
              "--from\n"
              "0 1 -1 -4 normal read-only accelerated exclusive\n"
              "read-only\n"
              "\n"
              "My\\ Data Mine \\$\\(touch\\ PWNED\\)\n"
              "\n");
}

// The completion is a shell file of its own: it offers exactly what the command's table holds,
// the verbs, each verb's options, the attribute keys, and a file or a folder after an option
// that takes one.
TEST(Tools, BashCompletionOffersWhatTheCommandTableHolds) {
    using namespace kstr::tools;
    // Builds two texts side by side from the command's table: the requests in `lines` and the
    // replies in `expected`. Each request appended has to be matched by one reply line, in the
    // same order; otherwise everything after it is shifted.
    OdbcSandbox sandbox;
    // One file and one folder, both beginning with "a-", so that the same request shows whether an
    // option completes files or folders alone.
    testenv::WriteFile(sandbox.Root() / "a-file", "");
    fs::create_directories(sandbox.Root() / "a-folder");
    // Brings a list into the form in which both sides are compared: sorted and joined by single
    // blanks. An empty list gives a bare line break, which is also what the script prints for an
    // empty reply. The list is taken by value, so the caller's order is kept.
    const auto words = [](std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        std::string line;
        for (const auto& word : list) line += (line.empty() ? "" : " ") + word;
        return line + "\n";
    };
    std::vector<std::string> verbs;
    for (const auto& verb : Verbs()) verbs.emplace_back(verb.name);
    std::vector<std::string> first = verbs;
    // The first word can be a verb or one of the words in CommandWords(). The function is called
    // twice for one range, so it has to return the same container both times; with a fresh copy
    // from each call the two iterators would not belong together.
    first.insert(first.end(), CommandWords().begin(), CommandWords().end());
    std::vector<std::string> keys;
    // Keys are offered with the "=" attached, ready for the value.
    for (const auto& attribute : AttributeKeys()) keys.push_back(std::string(attribute.key) + "=");

    std::string lines = "complete_words kestrine-dsn ''\ncomplete_words kestrine-dsn help ''\n";
    // The reply to the first request holds verbs and the other words, the reply to `help` the
    // verbs alone.
    std::string expected = words(first) + words(verbs);
    for (const auto& verb : Verbs()) {
        const std::string name(verb.name);
        // --help is put in by hand: each verb has to offer it next to the options in its table
        // entry.
        std::vector<std::string> options{"--help"};
        for (const auto& option : verb.options) options.emplace_back(option.name);
        lines += "complete_words kestrine-dsn " + name + " -\n";
        expected += words(options);
        lines += "complete_words kestrine-dsn " + name + " Name ''\n";
        // After a name, only verbs that take attributes have something to offer, namely the keys;
        // for the others an empty reply is expected.
        expected += words(verb.takesAttributes ? keys : std::vector<std::string>{});
        for (const auto& option : verb.options) {
            // An option without a value is not followed by a file name, so there is no request to
            // make for it.
            if (option.value == OptionValue::None) continue;
            lines += "complete_words kestrine-dsn " + name + " " + std::string(option.name) + " a-\n";
            // For a file, folders are offered too, since the file may lie inside one. The other
            // kinds of value get folders alone.
            expected += option.value == OptionValue::File ? "a-file a-folder\n" : "a-folder\n";
        }
    }
    auto run = Complete(sandbox, lines);
    ASSERT_EQ(run.status, kDone) << Describe(run);
    // Each reply sorted, as the table's order is not the completion's.
    std::istringstream replies(run.out);
    // The replies are put through the same function as the expected words, line by line, so that
    // only the order within a line is evened out; the order of the lines still counts.
    std::string sorted;
    for (std::string reply; std::getline(replies, reply);) {
        std::istringstream split(reply);
        std::vector<std::string> list;
        // Splitting at blanks is enough here, as verbs, options, keys and the two names in the
        // folder hold none.
        for (std::string word; split >> word;) list.push_back(word);
        sorted += words(list);
    }
    // Equality works in both directions: a word in the table that the completion lacks fails, and
    // so does one that the completion offers without the table knowing it.
    EXPECT_EQ(sorted, expected) << lines;
}

}  // namespace
