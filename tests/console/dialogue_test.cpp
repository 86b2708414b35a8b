// The dialogue end to end: start-up lines, prompts and their defaults,
// rejected answers, the tabulation dates and the answer file's dates, and
// the end of the program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/kfiles.h"
#include "support/harness.h"

namespace {

const char *const kDate = "Enter starting date of tabulation\n";

RunResult run(const std::string &input, const std::string &ini = default_ini()) {
    RunSetup s;
    s.ini = ini;
    s.input = input;
    s.timeout_s = 60;
    return run_orl430(s);
}

// Output from the first date prompt on.
std::string dialogue(const RunResult &r) {
    size_t p = r.out.find(kDate);
    return p == std::string::npos ? "" : r.out.substr(p);
}

// First field of every line of the answer file, as written.
std::vector<std::string> ans_dates(const std::string &ans) {
    std::vector<std::string> v;
    std::istringstream in(ans);
    std::string line, first;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        ls >> first;
        v.push_back(first);
    }
    return v;
}

// Answers up to the object prompt for 2000 January 1, 12h, in TDT = UT.
std::string j2000(const std::string &interval, const std::string &count) {
    return "2000\n1\n1.5\n0\n0\n0\n" + interval + "\n" + count + "\n";
}

}  // namespace

TEST(Startup, WithoutConfigurationOnlyTheBanner) {
    RunSetup s;
    s.has_ini = false;
    s.input = "";
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(banner1) + "\n" + banner2 + "\n" + kDate +
                         "Calendar date: Year (1986) ? ");
    EXPECT_TRUE(r.ans_exists);
    EXPECT_EQ(r.ans, "");
}

TEST(Startup, SiteLinesBeforeTheFirstPrompt) {
    RunResult r = run("", default_ini(-71.13, 42.17, 0.0, 2, 65.5));
    EXPECT_EQ(r.status, 0);
    std::string head = r.out.substr(0, r.out.find(kDate));
    EXPECT_EQ(head.find(std::string(banner1) + "\n" + banner2 + "\n"), 0u);
    EXPECT_NE(head.find("Terrestrial east longitude -71.1300 deg\n"
                        "geocentric latitude 41.9786 deg\n"
                        "Earth radius 0.99850\n"
                        "temperature 20.0 C\n"
                        "pressure 1013 mb\n"
                        "Input time is UT.\n"
                        "Using deltaT = 65.50s.\n"),
              std::string::npos)
        << head;
    r = run("", default_ini(-71.13, 42.17, 0.0, 0, 0.0));
    EXPECT_NE(r.out.find("TDT and UT assumed equal.\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Using deltaT"), std::string::npos);
}

TEST(Startup, IllegalJdflagEndsTheProgram) {
    RunResult r = run("2000\n", default_ini(-71.13, 42.17, 0.0, 3, 0.0));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("pressure 1013 mb\nIllegal jdflag\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Enter"), std::string::npos);
}

// The prompts in their exact form; every answer is the default of the next
// pass (the year from the date last printed).
TEST(Dialogue, PromptsAndDefaults) {
    RunResult r = run("2000\n6\n15.5\n3\n4\n5.5\n0.5\n2\n12\n"
                      "\n\n\n\n\n\n\n\n-1\n");
    EXPECT_EQ(r.status, 0);
    const char *date = "2000 June 15 Thursday 15h 04m 05.500s  TDT\n"
                       "Julian day 2451711.1278414\n";
    std::string expect =
        std::string(kDate) +
        "Calendar date: Year (1986) ? Month (1-12) (1) ? Day.fraction (1.000000) ? "
        "Time: Hours (0) ? Minutes (0) ? Seconds (0.000000) ? " + date +
        "Enter interval between tabulations in days (1.000000) ? "
        "Number of tabulations to display (1) ? "
        "Planet number 0-9 or 88 to read star, 99 to read orbit (0) ? "
        "Operator error.\n" + kDate +
        "Calendar date: Year (2000) ? Month (1-12) (6) ? Day.fraction (15.500000) ? "
        "Time: Hours (3) ? Minutes (4) ? Seconds (5.500000) ? " + date +
        "Enter interval between tabulations in days (0.500000) ? "
        "Number of tabulations to display (2) ? "
        "Planet number 0-9 or 88 to read star, 99 to read orbit (12) ? ";
    EXPECT_EQ(dialogue(r), expect);
    EXPECT_EQ(r.ans, "");
}

// Enter at every prompt of the second pass repeats the first pass (the
// year offered is that of the last date printed, here the same year).
TEST(Dialogue, EnterRepeatsThePass) {
    RunResult r = run("2001\n6\n10.25\n6\n30\n15\n0.75\n2\n0\n" + std::string(9, '\n') +
                      std::string(8, '\n') + "-1\n");
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> a = ans_dates(r.ans);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], "2452071.0210069");  // 2001 June 10.25 + 6h 30m 15s
    EXPECT_EQ(a[1], "2452071.7710069");
    std::istringstream in(r.ans);
    std::string l[4];
    for (auto &s : l) std::getline(in, s);
    EXPECT_EQ(l[2], l[0]);
    EXPECT_EQ(l[3], l[1]);
    EXPECT_EQ(count_of(r.out, "Julian day 2452071.0210069\n"), 3);
}

TEST(Dialogue, YearLimits) {
    struct Case {
        const char *year;
        const char *message;  // null: accepted
    } cases[] = {
        {"-4714", "Year out of range.\n"}, {"53995", "Year out of range.\n"},
        {"2147483647", "Year out of range.\n"}, {"0", "There is no year 0.\n"},
        // Beyond the year's 32 bits: the answer is not taken, the year stays.
        {"99999999999", nullptr}, {"2147483648", nullptr}, {"-2147483649", nullptr},
        {"-4713", nullptr}, {"53994", nullptr},
    };
    for (const Case &c : cases) {
        std::string ans = c.message ? "" : "1\n1.5\n";
        RunResult r = run(std::string(c.year) + "\n" + ans + "3\n0\n0\n\n\n-1\n");
        EXPECT_EQ(r.status, 0) << c.year;
        std::string head = "Calendar date: Year (1986) ? ";
        if (c.message) {
            // No month or day prompt; the date is the time of day alone.
            EXPECT_NE(r.out.find(head + c.message + "Time: Hours (0) ? Minutes (0) ? "
                                 "Seconds (0.000000) ? 4713 B.C. January 1 Monday "
                                 "15h 00m 00.000s  TDT\nJulian day 0.1250000\n"),
                      std::string::npos)
                << c.year << "\n" << r.out;
        } else {
            EXPECT_NE(r.out.find(head + "Month (1-12) (1) ? "), std::string::npos) << c.year;
            EXPECT_EQ(r.out.find("Year out of range."), std::string::npos);
        }
    }
    // A rejected year is offered again.
    RunResult r = run("-5000\n0\n0\n0\n\n\n12\n\n0\n0\n0\n\n\n-1\n");
    EXPECT_EQ(count_of(r.out, "Calendar date: Year (-5000) ? Year out of range.\n"), 1);
    EXPECT_EQ(count_of(r.out, "Year out of range.\n"), 2);
}

TEST(Dialogue, ObjectNumbersOutsideTheList) {
    std::string again = "\n\n\n\n\n\n\n\n";
    RunResult r = run(j2000("", "") + "12\n" + again + "87\n" + again + "100\n" + again +
                      "-2\n" + again + "-1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "Operator error.\n" + std::string(kDate)), 4);
    // The rejected number stays and is offered next time.
    EXPECT_NE(r.out.find("read orbit (100) ? Operator error."), std::string::npos);
    EXPECT_NE(r.out.find("read orbit (-2) ? "), std::string::npos);
    EXPECT_EQ(r.ans, "");
}

// The libration report is for the date entered; then a new date is asked.
TEST(Dialogue, LibrationsGoBackToTheDate) {
    RunResult r = run(j2000("", "") + "11\n" + "\n\n\n\n\n\n\n\n-1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, kDate), 2);
    EXPECT_EQ(r.out.find("\nJD "), std::string::npos);
    EXPECT_EQ(r.ans, "");
}

// Tabulation dates: count 0 or negative gives one date, interval 0 repeats
// the date, a negative interval goes backwards.  Each date gets its "JD"
// prefix and date line, and one record in the answer file that starts with
// its Julian date.
TEST(Tabulation, DatesAndAnswerRecords) {
    const std::string d0 = "\nJD 2451545.00,  2000 January 1 Saturday 12h 00m 00.000s  TDT\n";
    const std::string d1 = "\nJD 2451545.50,  2000 January 2 Sunday  0h 00m 00.000s  TDT\n";
    const std::string d2 = "\nJD 2451546.00,  2000 January 2 Sunday 12h 00m 00.000s  TDT\n";
    const std::string dm = "\nJD 2451543.75,  1999 December 31 Friday  6h 00m 00.000s  TDT\n";
    struct Case {
        const char *interval, *count;
        std::vector<std::string> jd;     // answer-file dates
        std::vector<std::string> lines;  // prefix and date line of each
    } cases[] = {
        {"0.5", "3", {"2451545.0000000", "2451545.5000000", "2451546.0000000"}, {d0, d1, d2}},
        {"1", "0", {"2451545.0000000"}, {d0}},
        {"1", "-5", {"2451545.0000000"}, {d0}},
        {"0", "3", {"2451545.0000000", "2451545.0000000", "2451545.0000000"}, {d0, d0, d0}},
        {"-1.25", "2", {"2451545.0000000", "2451543.7500000"}, {d0, dm}},
    };
    for (const Case &c : cases) {
        RunResult r = run(j2000(c.interval, c.count) + "0\n-1\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(ans_dates(r.ans), c.jd) << c.interval << " " << c.count;
        EXPECT_EQ(r.ans.empty() ? '\n' : r.ans.back(), '\n');
        EXPECT_EQ(count_of(r.out, "\nJD "), (int)c.lines.size());
        size_t at = 0;
        for (const std::string &l : c.lines) {
            at = r.out.find(l, at);
            ASSERT_NE(at, std::string::npos) << l;
            at += l.size();
        }
    }
}

// The Sun and the Moon get their heading when chosen; the planets and the
// test orbit print their record's name, padded to 15 characters.
TEST(Tabulation, Headings) {
    struct Case {
        const char *object, *heading;
    } cases[] = {
        {"0", "\n                   The Sun\n\nJD 2451545.00,  "},
        {"3", "\n                   The Moon\n\nJD 2451545.00,  "},
        {"1", "\n                  Mercury        \n\nJD 2451545.00,  "},
        {"4", "\n                  Mars           \n\nJD 2451545.00,  "},
        {"9", "\n                  Pluto          \n\nJD 2451545.00,  "},
        {"10", "\n                  Test orbit     \n\nJD 2451545.00,  "},
    };
    for (const Case &c : cases) {
        RunResult r = run(j2000("", "") + c.object + "\n-1\n");
        EXPECT_EQ(r.status, 0) << c.object;
        EXPECT_NE(r.out.find(std::string("read orbit (0) ? ") + c.heading), std::string::npos)
            << c.object << "\n" << r.out;
        EXPECT_EQ(ans_dates(r.ans), std::vector<std::string>{"2451545.0000000"}) << c.object;
    }
}

TEST(Tabulation, InputInUniversalTime) {
    RunResult r = run(j2000("", "") + "0\n-1\n", default_ini(-71.13, 42.17, 0.0, 2, 0.0));
    EXPECT_NE(r.out.find("\nJD 2451545.00,  2000 January 1 Saturday 12h 01m 03.830s  TDT\n"
                         "2000 January 1 Saturday 12h 00m 00.000s  UT\n"),
              std::string::npos);
    EXPECT_EQ(ans_dates(r.ans), std::vector<std::string>{"2451545.0000000"});
}

// Standard input ending anywhere ends the program at once, with status 0
// and the answer file closed.
TEST(EndOfInput, AnywhereInTheDialogue) {
    std::vector<std::string> answers = {"2000", "1", "1.5", "0", "0", "0", "1", "1", "12"};
    for (size_t k = 0; k <= answers.size(); k++) {
        std::string in;
        for (size_t i = 0; i < k; i++) in += answers[i] + "\n";
        RunSetup s;
        s.ini = default_ini();
        s.input = in;
        s.timeout_s = 20;
        RunResult r = run_orl430(s);
        EXPECT_EQ(r.status, 0) << k << " answers";
        EXPECT_TRUE(r.ans_exists);
    }
    // A last line without its newline is still an answer.
    RunResult r = run(j2000("", "") + "0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ans_dates(r.ans), std::vector<std::string>{"2451545.0000000"});
    // After a tabulation.
    r = run(j2000("", "2") + "0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ans_dates(r.ans).size(), 2u);
}

TEST(EndOfInput, AtTheEphemerisFileNamePrompt) {
    RunSetup s;
    s.has_ini = false;
    s.input = j2000("", "") + "0\n";
    s.timeout_s = 20;
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 0);
}
