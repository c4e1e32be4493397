// SPDX-License-Identifier: MIT
// The program's own options, answered without a display: what they print,
// and the status they end with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "xsession.h"

namespace {

struct Ran {
    int status;
    std::string out, err;
};

// Runs the program with `args` (shell words) and no DISPLAY, its standard
// output sent to `out`, or to a file that is read back.
Ran run(const std::string& args, const std::string& out = "") {
    std::string outPath = tempTemplate("kopelin-cli-out"), errPath = tempTemplate("kopelin-cli-err");
    close(mkstemp(outPath.data()));
    close(mkstemp(errPath.data()));
    std::string program;
    for (const std::string& word : programCommand()) program += shellWord(word) + " ";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + program + args + " >" +
                                (out.empty() ? shellWord(outPath) : out) + " 2>" + shellWord(errPath) + " </dev/null";
    const int status = system(command.c_str());
    auto slurp = [](const char* path) {
        std::string text;
        if (FILE* f = fopen(path, "r")) {
            for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
            fclose(f);
        }
        remove(path);
        return text;
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outPath.c_str()), slurp(errPath.c_str())};
}

TEST(CommandLine, VersionPrintsTheNameAndVersion) {
    const std::string version = env("KOPELIN_VERSION");
    ASSERT_NE(version, "") << "KOPELIN_VERSION names the version to expect: run the test through ctest";
    const Ran r = run("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kopelin " + version + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, HelpPrintsTheUsageTheXOptionsTheMouseAndTheKeys) {
    const Ran r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: kopelin [X options]\n", 0), 0u) << r.out;
    for (const char* part : {"--version", "-display DISPLAY", "-iconic", "-sync", "left button", "middle button",
                             "right button", "q, Escape", "man kopelin"})
        EXPECT_NE(r.out.find(part), std::string::npos) << "the usage does not mention " << part << ":\n" << r.out;
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
    for (const char* option : {"--help", "--version"}) {
        const Ran r = run(option, "/dev/full");
        EXPECT_EQ(r.status, 1) << option << " with standard output on a full device";
    }
}

TEST(CommandLine, OnlyTheFirstArgumentIsTheProgramsOwn) {
    // Anything else goes to GLUT, which needs a display and has none here.
    for (const char* args : {"-iconic --help", "--helpme", "--version=2"}) {
        const Ran r = run(args);
        EXPECT_NE(r.status, 0) << "kopelin " << args << " without a display";
        EXPECT_EQ(r.out, "") << "kopelin " << args;
    }
}

}  // namespace
