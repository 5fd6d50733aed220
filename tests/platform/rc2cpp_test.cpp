// The resource compiler refuses a script it cannot compile faithfully, naming the place.
#include <gtest/gtest.h>

#include <test_env.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Runs the resource compiler as a separate program on small scripts and judges it from outside by
// exit code, messages and generated source. Compile writes the script and a header into a
// temporary directory, starts the compiler through the shell and gathers the results into an
// Outcome. One test expects a good script to succeed; the other takes a table of faulty ones, each
// in a fresh directory so that no output can remain from the case before.
struct Outcome {
    int exitCode;
    std::string messages;
    std::string output;
};

// No include directory is passed, so a script that names ids.h depends on the compiler finding it
// beside the script.
Outcome Compile(const testenv::TempDir& dir, const std::string& script) {
    testenv::WriteFile(dir / "ids.h", "#define IDS_ONE 1\n#define IDS_TWO 2\n");
    testenv::WriteFile(dir / "script.rc", script);
    // The single quotes keep a path with spaces as one shell word. Standard error goes to a file
    // so that the messages can be compared later.
    std::string command = std::string(TALWIN_RC2CPP) + " '" + (dir / "script.rc").string() + "' -o '" +
                          (dir / "out.cpp").string() + "' 2> '" + (dir / "messages").string() + "'";
    int status = std::system(command.c_str());
    // A process ended by a signal has no exit code. It becomes -1, which matches neither the 0 nor
    // the 1 that the tests expect, so a crash is not taken for a refusal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testenv::ReadFile(dir / "messages"),
            testenv::ReadFile(dir / "out.cpp")};
}

TEST(Rc2cpp, CompilesIdsFromHeadersAndExpressions) {
    testenv::TempDir dir;
    auto outcome = Compile(dir,
                           "#include \"ids.h\"\n"
                           "#if defined(IDS_ONE) && IDS_TWO == 2\n"
                           "STRINGTABLE BEGIN IDS_TWO + 10 \"twelve\" IDS_ONE \"one\\a\" END\n"
                           "#else\n"
                           "#error wrong branch\n"
                           "#endif\n");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.messages;
    // The escape \a is the character with code 7, written out as the octal \007.
    EXPECT_NE(outcome.output.find("{1, \"one\\007\"}"), std::string::npos) << outcome.output;
    // The script lists IDS_TWO + 10, that is 12, before IDS_ONE, so the order 1, 12 shows that the
    // table was sorted.
    EXPECT_LT(outcome.output.find("{1, "), outcome.output.find("{12, \"twelve\"}")) << "sorted by id";
}

TEST(Rc2cpp, RefusesFaultyScriptsWithTheirLine) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n IDS_ONE \"a\"\n IDS_ONE \"b\"\nEND\n", "script.rc:5: error: string id 1 already defined"},
        {"STRINGTABLE\nBEGIN\n IDS_MISSING \"a\"\nEND\n", "script.rc:3: error: undefined identifier IDS_MISSING"},
        {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "script.rc:3: error: unterminated string"},
        {"STRINGTABLE\nBEGIN\n 1 \"bad \\q escape\"\nEND\n", "unknown escape"},
        {"STRINGTABLE\nBEGIN\n 70000 \"too big\"\nEND\n", "id out of range"},
        {"STRINGTABLE\nBEGIN\n 1 \"never closed\"\n", "without END"},
        {"#include \"missing.h\"\n", "cannot find include file missing.h"},
        {"#ifdef X\n", "#if without #endif"},
        {"108 WIDGET 0, 0, 10, 10\n", "unsupported resource type WIDGET"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n WIDGET 1, 2, 3, 4, 5\nEND\n", "script.rc:3: error: unsupported control statement WIDGET"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n", "script.rc:2: error: undefined identifier WS_BOGUS"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 70000, 1, 1, 1, 1\nEND\n", "out of range for a DIALOG"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n1 DIALOGEX 0, 0, 5, 5\nBEGIN\nEND\n", "script.rc:4: error: dialog 1 already defined"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n CONTROL \"a\", 1, WIDGET, 0, 1, 1, 1, 1\nEND\n", "unknown control class WIDGET"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n PUSHBUTTON \"a\", 1, 1, 1, 1, 1\n", "dialog without END"},
        {"1 DIALOG 0, 0, 10, 10\nCAPTION 5\nBEGIN\nEND\n", "string expected after CAPTION"},
        {"1 DIALOG 0, 0, 10, 10\nGADGET\nBEGIN\nEND\n", "unsupported dialog statement GADGET"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "expected ','"},
        {"1 DIALOG 0, 0, 10, 70000\nBEGIN\nEND\n", "coordinate out of range"},
    };
    for (const auto& c : cases) {
        testenv::TempDir dir;
        auto outcome = Compile(dir, c.script);
        EXPECT_EQ(outcome.exitCode, 1) << c.script;
        // This is a substring search, so a case may give the whole message with its place or just
        // the telling part.
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << c.script << "\n" << outcome.messages;
        EXPECT_TRUE(outcome.output.empty()) << "no output for a faulty script";
    }
}

}  // namespace
