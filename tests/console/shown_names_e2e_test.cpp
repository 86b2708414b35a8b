// File names read from the configuration reach messages with their control
// bytes shown as '?': an escape sequence in a name never reaches the terminal,
// and a message stays one line.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

TEST(ShownNames, ControlBytesOfConfiguredNamesShownAsQuestionMarks) {
    RunSetup s;
    s.ini = "13.4\n52.5\n40\n10\n1010\n2\n69\nde\x1b[2J\x07.bsp\n";
    // A table run: the reason on standard error.
    s.args = {"--object", "sun", "--start", "2026-12-25", "--format", "csv"};
    RunResult t = run_orl430(s);
    EXPECT_EQ(t.status, 1);
    EXPECT_NE(t.err.find("de?[2J?.bsp"), std::string::npos) << t.err;
    EXPECT_EQ(t.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(t.err.find('\x07'), std::string::npos);
    // The dialogue: the name in its prompt's message.
    s.args = {};
    s.input = "2026\n12\n25\n0\n0\n0\n1\n1\n0\n";
    RunResult d = run_orl430(s);
    EXPECT_NE(d.out.find("Can't find DE file <de?[2J?.bsp>"), std::string::npos) << d.out;
    EXPECT_EQ(d.out.find('\x1b'), std::string::npos);
}

}  // namespace
