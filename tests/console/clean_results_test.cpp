// Whole runs of the program on input that cannot give a result: a place
// the ephemeris cannot give, a tabulation broken off, a libration report
// without angles, prompt values that overflow.  Each ends cleanly with a
// message, prints no nan, inf or absurd integer, and leaves eph.ans with
// whole numeric records only; good values around them keep working.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

// One pass of the dialogue: date, time, interval, count and object.
std::string pass(const std::string &year, const std::string &month, const std::string &day,
                 const std::string &seconds, const std::string &interval, int count,
                 int object) {
    return year + "\n" + month + "\n" + day + "\n0\n0\n" + seconds + "\n" + interval + "\n" +
           std::to_string(count) + "\n" + std::to_string(object) + "\n";
}

// Output and answer file hold no garbage: no nan or inf, no integer of ten
// digits or more (nor INT_MIN), and eph.ans only whole records of numbers.
void expect_clean(const RunResult &r, const std::string &what) {
    EXPECT_EQ(r.status, 0) << what;
    static const std::regex nonfinite("(^|[^A-Za-z])-?(nan|inf)([^A-Za-z]|$)",
                                      std::regex::icase);
    static const std::regex huge("(^|[^0-9.])-?[0-9]{10,}");
    EXPECT_FALSE(std::regex_search(r.out, nonfinite)) << what << "\n" << r.out;
    EXPECT_FALSE(std::regex_search(r.out, huge)) << what << "\n" << r.out;
    static const std::regex record("-?[0-9]{1,8}\\.[0-9]{7}( -?[0-9]\\.[0-9]{10}e[-+][0-9]{2,3})*\n");
    size_t b = 0;
    while (b < r.ans.size()) {
        size_t e = r.ans.find('\n', b);
        ASSERT_NE(e, std::string::npos) << what << ": cut-off record in\n" << r.ans;
        EXPECT_TRUE(std::regex_match(r.ans.substr(b, e - b + 1), record))
            << what << ": " << r.ans.substr(b, e - b + 1);
        b = e + 1;
    }
}

// A copy of the test ephemeris in which the records for the Sun, the
// Earth-Moon barycentre, the Moon and the Earth that hold an instant are
// zeros where their coefficients are (their midpoint and radius words
// stay): the file is well formed, but at that instant the Earth and the Sun
// both come out at the barycentre and the Moon at the Earth's centre.
class Degenerate : public testing::Test {
protected:
    std::string dir, path;
    void SetUp() override {
        char tmpl[] = "/tmp/orl-degenerate-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/zero.bsp";
        std::filesystem::copy_file(test_bsp(), path);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Zeros the coefficients of the records that hold the Julian date z.
    void zero(double z) {
        // First word, days and words of each record, of DE430's layout.
        struct Row {
            long first;
            int days, words;
        } rows[] = {{3014089, 16, 41}, {5851773, 16, 35}, {6730697, 4, 41}, {10849069, 4, 41}};
        const double first = 2287184.5;  // the layout's first date
        int fd = open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        for (const Row &row : rows) {
            const long k = (long)std::floor((z - first) / row.days);
            const long at = (row.first - 1 + k * row.words) * 8L;
            double mid;
            ASSERT_EQ(pread(fd, &mid, 8, at), 8);
            // The record is the one whose interval holds z.
            ASSERT_LE(std::fabs(mid / 86400.0 + 2451545.0 - z), row.days / 2.0);
            std::vector<double> zeros(row.words - 2, 0.0);
            const size_t n = zeros.size() * 8;
            ASSERT_EQ(pwrite(fd, zeros.data(), n, at + 16), (ssize_t)n);
        }
        close(fd);
    }
};

}  // namespace

// A place that is not one (here the object at zero distance from the
// observer) is not reported: one line says so, the pass ends, eph.ans gets
// no record of it, and the next date is tabulated as usual.
TEST_F(Degenerate, PlaceThatCannotBeComputedIsNotReported) {
    zero(2451542.5);  // 1999 December 30, 0h
    for (int object : {0, 3}) {
        RunSetup s;
        s.ini = default_ini();
        s.links = {{"de430.bsp", path}};
        s.input = pass("1999", "12", "30", "0", "1", 3, object) +
                  pass("2000", "1", "10", "0", "1", 1, object) + "-1\n";
        RunResult r = run_orl430(s);
        const std::string what = "object " + std::to_string(object);
        expect_clean(r, what);
        const std::string err =
            "Error, the object's place could not be computed for this date.\n"
            "Enter starting date of tabulation\n";
        size_t at = r.out.find(err);
        ASSERT_NE(at, std::string::npos) << what << "\n" << r.out;
        size_t date = r.out.find("\nJD 2451542.50,  ");
        ASSERT_LT(date, at) << r.out;
        // Between the date and the message: the date line and the file's
        // opening lines only.
        EXPECT_EQ(r.out.substr(date, at - date).find("Apparent"), std::string::npos)
            << r.out.substr(date, at - date);
        EXPECT_EQ(r.out.find("JD 2451543.50"), std::string::npos) << "the pass goes on";
        // The next pass reports its date, and only it is in eph.ans.
        EXPECT_NE(r.out.find("    Apparent:", at), std::string::npos) << r.out.substr(at);
        std::vector<std::vector<double>> ans = parse_ans(r.ans);
        ASSERT_EQ(ans.size(), 1u) << r.ans;
        EXPECT_EQ(ans[0][0], 2451553.5);
        EXPECT_EQ(ans[0].size(), 4u);
    }
}

// A tabulation that ends half-way leaves eph.ans with the whole records
// before it and nothing of the broken one, and the file closed.
TEST(CleanEnd, BrokenTabulationLeavesWholeRecords) {
    struct Case {
        const char *what;
        std::string ini, input, message;
        size_t records;
    } cases[] = {
        {"boundary violation", default_ini(), pass("2060", "1", "25", "0", "3", 3, 0),
         "Error, DE file boundary violation\n", 2},
        {"end of input at the DE file prompt",
         "-71.13\n42.17\n0\n20\n1013\n0\n0\nnofile.bsp\n", pass("2000", "1", "1", "0", "1", 1, 4),
         "End of input: no DE file, stopping.\n", 0},
        {"DE file name too long", "-71.13\n42.17\n0\n20\n1013\n0\n0\nnofile.bsp\n",
         pass("2000", "1", "1", "0", "1", 1, 4) + std::string(200, 'x') + "\n",
         "DE file name longer than", 0},
    };
    for (const Case &c : cases) {
        RunSetup s;
        s.ini = c.ini;
        s.input = c.input;
        RunResult r = run_orl430(s);
        expect_clean(r, c.what);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_TRUE(r.ans_exists) << c.what;
        EXPECT_EQ(parse_ans(r.ans).size(), c.records) << c.what << "\n" << r.ans;
        EXPECT_TRUE(r.ans.empty() || r.ans.back() == '\n') << c.what;
    }
}

// After a tabulation of the Sun, a libration report that finds no angles
// (no lunar file, or a date outside it) prints the error line and nothing
// of the Sun's values; the dialogue goes on at the date entry.
TEST(CleanEnd, LibrationFailureAfterAnotherObject) {
    struct Case {
        const char *what;
        std::string ninth, year;
    } cases[] = {
        {"no lunar file", "", "2000"},
        {"date outside the lunar file", "moon.bpc\n", "1959"},
    };
    for (const Case &c : cases) {
        RunSetup s;
        s.ini = default_ini() + c.ninth;
        s.links = {{"moon.bpc", shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"}};
        s.input = pass("2000", "1", "1.5", "0", "1", 1, 0) + pass(c.year, "1", "1", "0", "1", 1, 11) +
                  "-1\n";
        RunResult r = run_orl430(s);
        expect_clean(r, c.what);
        static const std::regex alone("\nError, jpl\\(\\) returned -[0-9]+\nEnter starting date of tabulation\n");
        EXPECT_TRUE(std::regex_search(r.out, alone)) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("phidot"), std::string::npos) << c.what;
        EXPECT_EQ(r.out.find("linear approx"), std::string::npos) << c.what;
        EXPECT_EQ(parse_ans(r.ans).size(), 1u) << c.what;  // the Sun's record
    }
}

// Prompt values that overflow are refused and the earlier value stands:
// the date prompts with "Year out of range." (a month outside 1-12 with
// "Month out of range."), the interval with its own line.  A second pass then offers the kept value and works as usual.
TEST(CleanEnd, OverflowingPromptValuesAreRefused) {
    struct Case {
        const char *what;
        std::string input, message;
        const char *julian;  // the Julian day then printed
        const char *kept;    // a prompt of the second pass, offering the kept value
    } cases[] = {
        // A refused date leaves the time of day alone as the Julian date:
        // object 11 then, whose failure keeps the dialogue going.
        {"day and seconds at the largest doubles",
         pass("2000", "1", "1.7976931348623157e308", "1e308", "1", 1, 11),
         "Day.fraction (1.000000) ? Year out of range.\n", "Julian day 0.0000000\n",
         "Day.fraction (1.000000) ? "},
        {"day 1e308", pass("2000", "1", "1e308", "0", "1", 1, 11),
         "Day.fraction (1.000000) ? Year out of range.\n", "Julian day 0.0000000\n",
         "Day.fraction (1.000000) ? "},
        // A month outside 1-12 is refused at once, before the day is asked.
        {"month 13", "53994\n13\n0\n0\n0\n1\n1\n11\n",
         "Month (1-12) (1) ? Month out of range.\n", "Julian day 0.0000000\n",
         "Month (1-12) (1) ? "},
        {"month 0", "2000\n0\n0\n0\n0\n1\n1\n11\n",
         "Month (1-12) (1) ? Month out of range.\n", "Julian day 0.0000000\n",
         "Month (1-12) (1) ? "},
        {"day before the calendar", pass("-4713", "1", "0.5", "0", "1", 1, 11),
         " Julian Calendar assumed.\nYear out of range.\n", "Julian day 0.0000000\n",
         "Day.fraction (1.000000) ? "},
        {"seconds 1e308", pass("2000", "1", "1", "1e308", "1", 1, 0),
         "Seconds (0.000000) ? Year out of range.\n", "Julian day 2451544.5000000\n",
         "Seconds (0.000000) ? "},
        {"hours beyond the calendar", "2000\n1\n1\n2147483647\n0\n0\n1\n1\n0\n",
         "Seconds (0.000000) ? Year out of range.\n", "Julian day 2451544.5000000\n",
         "Time: Hours (0) ? "},
        {"interval 1e300", pass("2000", "1", "1", "0", "1e300", 1, 0),
         "days (1.000000) ? Interval out of range.\n", "Julian day 2451544.5000000\n",
         "Enter interval between tabulations in days (1.000000) ? "},
    };
    for (const Case &c : cases) {
        RunSetup s;
        s.ini = default_ini();
        s.input = c.input + pass("2000", "1", "2", "", "", 2, 0);
        RunResult r = run_orl430(s);
        expect_clean(r, c.what);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.julian), std::string::npos) << c.what << "\n" << r.out;
        const size_t refused = r.out.find(c.message);
        EXPECT_NE(r.out.find(c.kept, refused), std::string::npos) << c.what << "\n" << r.out;
        // The second pass: 2000 January 2 and the day after.
        EXPECT_NE(r.out.find("\nJD 2451546.50,  "), std::string::npos) << c.what << r.out;
        EXPECT_EQ(parse_ans(r.ans).size(), c.julian[11] == '0' ? 2u : 3u) << c.what;
    }
}

// The date's place is good but the event search strays into the zeroed
// records (the Sun seen from 150 degrees east on 2000 January 9 at 1h12m
// UT, just after the records' boundary, rises the day before): the search
// says what it could not find, and no instant that is not a date is taken
// for one outside the file.
TEST_F(Degenerate, EventSearchIntoADegenerateRecord) {
    zero(2451552.5 - 1.0);
    RunSetup s;
    s.ini = default_ini(150.0, -33.87);
    s.links = {{"de430.bsp", path}};
    s.input = pass("2000", "1", "9.05", "0", "1", 1, 0) + "-1\n";
    RunResult r = run_orl430(s);
    expect_clean(r, "events");
    EXPECT_EQ(r.out.find("boundary violation"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    Apparent:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("? Rise time did not converge.\nlocal meridian transit 2000 January 9 "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(parse_ans(r.ans).size(), 1u) << r.ans;
}
