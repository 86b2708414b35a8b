// The console prompt: what an answer does to the value it offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/dms.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Standard input from the text s.
void feed(const std::string &s) {
    // mkstemp writes the chosen name into its argument, so the template is a local array and not a
    // string literal.
    char path[] = "/tmp/orl-getnum-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    fputs(s.c_str(), f);
    fclose(f);
    // Reopening stdin drops whatever the previous text left unread and clears an end of input, so
    // each feed starts afresh.
    ASSERT_NE(freopen(path, "r", stdin), nullptr);
    // The open stream still reads the file after its name is gone, so nothing stays behind in
    // /tmp.
    unlink(path);
}

std::string stop_capture() {
    // The capture works on the file descriptor; text still in stdio's buffer has to reach it
    // first.
    fflush(stdout);
    return GetCapturedStdout();
}

}  // namespace

TEST(Getnum, IntAnswers) {
    struct Case {
        const char *line;
        int expect;
    } cases[] = {
        {"12abc", 12}, {"3.5", 3},   {"-7", -7},      {"  42  ", 42},
        {"", 5},       {"   ", 5},   {"abc", 5},      {"99999999999", 5},
        {"-99999999999", 5},         {"2147483647", 2147483647},
        {"nan", 5},
    };
    for (const Case &c : cases) {
        feed(std::string(c.line) + "\n");
        // 5 is the value offered, so a case expecting 5 shows an answer that changed nothing:
        // empty, not a number, or beyond the range of int.
        int v = 5;
        CaptureStdout();
        int r = getnum("Number", &v, intfmt);
        std::string out = stop_capture();
        EXPECT_EQ(r, 0);
        EXPECT_EQ(out, "Number (5) ? ");
        EXPECT_EQ(v, c.expect) << '"' << c.line << '"';
    }
}

TEST(Getnum, DoubleAnswers) {
    struct Case {
        const char *line;
        double expect;
    } cases[] = {
        {"2.5xyz", 2.5}, {" -0.25", -0.25}, {"1e3", 1000.0}, {"nan", 1.0},
        {"inf", 1.0},    {"-infinity", 1.0}, {"1e999", 1.0},  {"x1", 1.0},
        {"", 1.0},
    };
    for (const Case &c : cases) {
        feed(std::string(c.line) + "\n");
        double v = 1.0;
        CaptureStdout();
        getnum("Enter interval between tabulations in days", &v, dblfmt);
        std::string out = stop_capture();
        EXPECT_EQ(out, "Enter interval between tabulations in days (1.000000) ? ");
        // Exact comparison holds because 2.5, -0.25 and 1000 have exact binary forms. 1e999
        // overflows a double and leaves the 1.0 offered, as nan and inf do.
        EXPECT_EQ(v, c.expect) << '"' << c.line << '"';
    }
}

TEST(Getnum, LongAndStringAnswers) {
    // One line for each of the four calls below. Values carry over: -4713 survives the number too
    // large for a long, and my.cat, the first word of its line, survives the blank one.
    feed("-4713x\n999999999999999999999999\n  my.cat other\n   \n");
    long y = 1986;
    char name[96] = "star.cat";
    CaptureStdout();
    getnum("Calendar date: Year", &y, lngfmt);
    EXPECT_EQ(y, -4713);
    getnum("Calendar date: Year", &y, lngfmt);
    EXPECT_EQ(y, -4713);
    getnum("Name of star catalogue file", name, strfmt);
    EXPECT_STREQ(name, "my.cat");
    getnum("Name of star catalogue file", name, strfmt);
    EXPECT_STREQ(name, "my.cat");
    std::string out = stop_capture();
    EXPECT_EQ(out,
              "Calendar date: Year (1986) ? Calendar date: Year (-4713) ? "
              "Name of star catalogue file (star.cat) ? "
              "Name of star catalogue file (my.cat) ? ");
}

// A line longer than 39 characters: the rest answers the next prompt.
TEST(Getnum, LongLineIsSplit) {
    // 4 + 35 = 39 characters fill the first read, so Year takes 1999 and Month gets the remaining
    // 11xyz; the 7 is then left for Day.
    std::string line = "1999" + std::string(35, ' ') + "11xyz\n";
    ASSERT_EQ(line.size(), 45u);
    feed(line + "7\n");
    long y = 0;
    int m = 0, d = 0;
    CaptureStdout();
    getnum("Year", &y, lngfmt);
    getnum("Month", &m, intfmt);
    getnum("Day", &d, intfmt);
    stop_capture();
    EXPECT_EQ(y, 1999);
    EXPECT_EQ(m, 11);
    EXPECT_EQ(d, 7);
}

// A line of 38, 39 or 40 characters, then the next answer: only a line
// over 39 characters lends its rest to the next prompt.
TEST(Getnum, LinesAtTheBufferSize) {
    struct Case {
        size_t length;
        const char *next;
    } cases[] = {
        {38, "7"}, {39, "7"}, {40, "x"},
    };
    for (const Case &c : cases) {
        // The final x marks the cut: at length 40 the name gets 39 a's and x answers Next. At 39
        // the newline must be consumed too, or Next would see an empty line and keep "old".
        std::string line = std::string(c.length - 1, 'a') + "x";
        feed(line + "\n7\n8\n");
        char name[96] = "old";
        char next[96] = "old";
        CaptureStdout();
        getnum("Name", name, strfmt);
        getnum("Next", next, strfmt);
        stop_capture();
        EXPECT_EQ(std::string(name), line.substr(0, 39)) << c.length;
        EXPECT_STREQ(next, c.next) << c.length;
    }
}

TEST(Getnum, UnknownFormat) {
    feed("3\n");
    int v = 1;
    // A format is recognised by its address, not its text, so callers must pass intfmt, lngfmt,
    // dblfmt or strfmt themselves.
    static const char other[] = "%d";  // same text, not one of the formats
    CaptureStdout();
    EXPECT_EQ(getnum("Number", &v, other), 0);
    EXPECT_EQ(stop_capture(), "Number (Illegal input format\n) ? ");
    EXPECT_EQ(v, 1);
}

TEST(Gethms, FractionOfDay) {
    // Three lines per call: hours, minutes, seconds. 25 hours is not reduced to one day and gives
    // 25/24.
    feed("25\n0\n0\n6\n30\n36.5\n");
    CaptureStdout();
    double a = gethms();
    double b = gethms();
    stop_capture();
    EXPECT_DOUBLE_EQ(a, 25.0 / 24.0);
    EXPECT_DOUBLE_EQ(b, (6 * 3600 + 30 * 60 + 36.5) / 86400.0);
}

// End of input: -1 and input_ended(); asking again ends the program with
// status 0.
TEST(GetnumDeathTest, EndOfInput) {
    // The block runs in a child process, so its exit and its replaced stdin do not touch the other
    // tests. Codes 3, 4 and 5 tell which step went wrong; 0 can come only from the second getnum
    // ending the program.
    EXPECT_EXIT(
        {
            feed("");
            int v = 4;
            if (getnum("Number", &v, intfmt) != -1 || v != 4) _exit(3);
            if (!input_ended()) _exit(4);
            getnum("Number", &v, intfmt);
            _exit(5);
        },
        testing::ExitedWithCode(0), "");
}
