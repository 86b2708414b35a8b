// Calendar conversion: published Julian dates, the calendar switch of 1582,
// years B.C. and the printed date lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/session.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/dms.h"
#include "time/deltat.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

std::string stop_capture() {
    fflush(stdout);
    return GetCapturedStdout();
}

double caltoj_quiet(long y, int m, double d) {
    CaptureStdout();
    double j = caltoj(y, m, d);
    stop_capture();
    return j;
}

std::string jtocal_line(double J) {
    CaptureStdout();
    jtocal(J);
    return stop_capture();
}

}  // namespace

// Julian dates of the standard table of examples (Meeus, Astronomical
// Algorithms, ch. 7, and the epochs J2000, MJD 0); years B.C. here are
// counted without a year 0, so the astronomical year -123 is -124.
TEST(Caltoj, PublishedDates) {
    struct Case {
        long y;
        int m;
        double d;
        double jd;
        bool julian;
    } cases[] = {
        {2000, 1, 1.5, 2451545.0, false},   {1999, 1, 1.0, 2451179.5, false},
        {1987, 1, 27.0, 2446822.5, false},  {1987, 6, 19.5, 2446966.0, false},
        {1988, 1, 27.0, 2447187.5, false},  {1988, 6, 19.5, 2447332.0, false},
        {1900, 1, 1.0, 2415020.5, false},   {1600, 1, 1.0, 2305447.5, false},
        {1600, 12, 31.0, 2305812.5, false}, {1858, 11, 17.0, 2400000.5, false},
        {1957, 10, 4.81, 2436116.31, false}, {1582, 10, 15.0, 2299160.5, false},
        {1582, 10, 4.0, 2299159.5, true},   {837, 4, 10.3, 2026871.8, true},
        {333, 1, 27.5, 1842713.0, true},    {-124, 12, 31.0, 1676496.5, true},
        {-123, 1, 1.0, 1676497.5, true},    {-1001, 7, 12.5, 1356001.0, true},
        {-1001, 2, 29.0, 1355866.5, true},  {-1002, 8, 17.9, 1355671.4, true},
        {-585, 5, 28.63, 1507900.13, true}, {-4713, 1, 1.5, 0.0, true},
    };
    for (const Case &c : cases) {
        CaptureStdout();
        bool julian = !c.julian;
        double j = caltoj(c.y, c.m, c.d, &julian);
        std::string out = stop_capture();
        EXPECT_NEAR(j, c.jd, 1e-6) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(julian, c.julian) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(out, "") << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Caltoj, CalendarSwitchAndYearZeroGap) {
    // October 5 to 14 of 1582 are read as Julian dates.
    EXPECT_EQ(caltoj_quiet(1582, 10, 14.0), caltoj_quiet(1582, 10, 24.0));
    EXPECT_EQ(caltoj_quiet(1582, 10, 15.0) - caltoj_quiet(1582, 10, 4.0), 1.0);
    // 1 B.C. is a leap year, and follows directly on A.D. 1.
    EXPECT_EQ(caltoj_quiet(1, 1, 1.0) - caltoj_quiet(-1, 1, 1.0), 366.0);
    EXPECT_EQ(caltoj_quiet(1, 1, 1.0) - caltoj_quiet(-1, 12, 31.0), 1.0);
    // The two formulas meet at 4700 B.C.
    EXPECT_EQ(caltoj_quiet(-4701, 12, 31.0), 4747.5);
    EXPECT_EQ(caltoj_quiet(-4700, 1, 1.0), 4748.5);
}

// Months outside 1-12 are carried into the year, in both formulas, across
// the missing year 0 and the calendar reform.
TEST(Caltoj, MonthsOutsideTheYear) {
    struct Case {
        long y;
        int m;
        long y2;
        int m2;
    } cases[] = {
        {2000, 13, 2001, 1},   {2000, 0, 1999, 12},   {2000, 25, 2002, 1},
        {2000, -20, 1998, 4},  {12, 2000, 178, 8},    {1, 0, -1, 12},
        {-1, 13, 1, 1},        {1582, 13, 1583, 1},   {1583, -10, 1582, 2},
        {-4710, 13, -4709, 1}, {-4710, 0, -4711, 12}, {-4710, 25, -4708, 1},
        {-4710, -11, -4711, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(caltoj_quiet(c.y, c.m, 10.25), caltoj_quiet(c.y2, c.m2, 10.25))
            << c.y << " month " << c.m;
}

TEST(Jtocal, DateLines) {
    TDT = 2451545.0;
    UT = 2451545.0 - 1.0;
    prtflg = 1;
    struct Case {
        double J;
        const char *line;
    } cases[] = {
        {2451545.0, "2000 January 1 Saturday 12h 00m 00.000s  TDT\n"},
        {2451544.0, "1999 December 31 Friday 12h 00m 00.000s  UT\n"},
        {2299160.5, "1582 October 15 Friday  0h 00m 00.000s  \n"},
        {2299159.5, "1582 October 4 Thursday  0h 00m 00.000s  \n"},
        {1721423.0, "1 B.C. December 31 Friday 12h 00m 00.000s  \n"},
        {1721424.0, "1 January 1 Saturday 12h 00m 00.000s  \n"},
        {0.0, "4713 B.C. January 1 Monday 12h 00m 00.000s  \n"},
        {29.5, "4713 B.C. January 31 Wednesday  0h 00m 00.000s  \n"},
        {4747.5, "4701 B.C. December 31 Wednesday  0h 00m 00.000s  \n"},
        {4748.5, "4700 B.C. January 1 Thursday  0h 00m 00.000s  \n"},
        {-1.0, "4714 B.C. December 31 Sunday 12h 00m 00.000s  \n"},
        // A time of day that rounds up to 24h is the next date's 0h.
        {2461406.5 - 0.0002 / 86400.0, "2027 January 1 Friday  0h 00m 00.000s  \n"},
        {2299160.5 - 1e-9, "1582 October 15 Friday  0h 00m 00.000s  \n"},
        {4748.5 - 1e-9, "4700 B.C. January 1 Thursday  0h 00m 00.000s  \n"},
        {2461406.5 - 0.0006 / 86400.0, "2026 December 31 Thursday 23h 59m 59.999s  \n"},
    };
    for (const Case &c : cases) EXPECT_EQ(jtocal_line(c.J), c.line) << c.J;
}

// Dates far beyond any calendar year get a message, never garbage, and
// leave the year default alone; large dates that still fit convert exactly.
TEST(Jtocal, DatesOutOfRange) {
    prtflg = 1;
    cyear = 1986;
    for (double J : {1e300, -1e300, 2e11, -2e11, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_EQ(jtocal_line(J), "Year out of range.\n") << J;
        EXPECT_EQ(cyear, 1986) << J;
    }
    // Day 2451545 + 365.2425 * 10^8 is 100002000 January 1 in the
    // 400-year Gregorian cycle.
    EXPECT_EQ(caltoj_quiet(100002000, 1, 1.5), 2451545.0 + 36524250000.0);
    EXPECT_EQ(jtocal_line(2451545.0 + 36524250000.0).substr(0, 25),
              "100002000 January 1 Satur");
    EXPECT_EQ(cyear, 100002000);
}

TEST(Jtocal, SetsTheYearDefault) {
    prtflg = 0;
    cyear = 1986;
    jtocal(1721423.0);  // 1 B.C.
    EXPECT_EQ(cyear, -1);
    jtocal(2451545.0);
    EXPECT_EQ(cyear, 2000);
    jtocal(0.0);  // before 4700 B.C.: unchanged
    EXPECT_EQ(cyear, 2000);
    // Silent with printing off, but the year is still taken.
    EXPECT_EQ(jtocal_line(1842713.0), "");
    EXPECT_EQ(cyear, 333);
    prtflg = 1;
}

namespace {

struct Date {
    long y;  // signed, no year 0
    int m, d;
    int wd;
};

bool leap(long y, bool gregorian) {
    long a = y < 0 ? y + 1 : y;  // astronomical year
    if (!gregorian) return ((a % 4) + 4) % 4 == 0;
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

// The calendar day after d: Julian calendar up to 1582 October 4, Gregorian
// from October 15 on, no year 0.
Date next_day(Date d) {
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Date n = d;
    n.wd = (d.wd + 1) % 7;
    if (d.y == 1582 && d.m == 10 && d.d == 4) {
        n.d = 15;
        return n;
    }
    bool greg = d.y > 1582 || (d.y == 1582 && d.m >= 10);
    int ml = len[d.m - 1] + (d.m == 2 && leap(d.y, greg) ? 1 : 0);
    if (d.d < ml) {
        n.d = d.d + 1;
    } else if (d.m < 12) {
        n.m = d.m + 1;
        n.d = 1;
    } else {
        n.m = 1;
        n.d = 1;
        n.y = d.y == -1 ? 1 : d.y + 1;
    }
    return n;
}

Date parse_line(const std::string &line) {
    std::istringstream in(line);
    Date d{};
    std::string w, mon, wd;
    in >> d.y >> w;
    if (w == "B.C.") {
        d.y = -d.y;
        in >> mon;
    } else {
        mon = w;
    }
    in >> d.d >> wd;
    d.m = 0;
    for (int i = 0; i < 12; i++)
        if (mon == months[i]) d.m = i + 1;
    d.wd = -1;
    for (int i = 0; i < 7; i++)
        if (wd == days[i]) d.wd = i;
    return d;
}

}  // namespace

// Day by day over the 4700 B.C. seam, the year 1 B.C. to A.D. 1, the switch
// of 1582 and the century years 1700 to 2100: every date follows from the
// one before by the calendar rules, the weekday advances by one, and the
// date converts back to the same Julian date.
TEST(Jtocal, DayByDayAgainstTheCalendarRules) {
    struct Range {
        long first, last;  // day numbers
    } ranges[] = {
        {0, 3000},  // 4713 B.C. on: the proleptic formula only
        {4000, 5500},
        {1720000, 1723000},
        {2298000, 2301000},
        {2341900, 2342100},  // 1700
        {2415000, 2415100},  // 1900
        {2451500, 2451700},  // 2000
        {2488000, 2488200},  // 2100
    };
    prtflg = 1;
    TDT = UT = -1e9;
    for (const Range &r : ranges) {
        std::vector<double> js;
        for (long n = r.first; n <= r.last; n++) js.push_back(n + 0.25);
        CaptureStdout();
        for (double J : js) jtocal(J);
        std::string out = stop_capture();
        std::istringstream in(out);
        std::string line;
        std::vector<Date> dates;
        while (std::getline(in, line)) {
            EXPECT_NE(line.find(" 18h 00m 00.000s  "), std::string::npos) << line;
            dates.push_back(parse_line(line));
        }
        ASSERT_EQ(dates.size(), js.size());
        std::vector<double> back;
        CaptureStdout();
        for (const Date &d : dates) back.push_back(caltoj(d.y, d.m, d.d + 0.75));
        stop_capture();
        for (size_t i = 0; i < dates.size(); i++) {
            const Date &d = dates[i];
            long n = (long)std::floor(js[i] + 0.5);
            EXPECT_EQ(d.wd, (int)(((n + 1) % 7 + 7) % 7)) << js[i];
            if (i > 0) {
                Date e = next_day(dates[i - 1]);
                ASSERT_TRUE(e.y == d.y && e.m == d.m && e.d == d.d)
                    << "after " << dates[i - 1].y << "-" << dates[i - 1].m << "-"
                    << dates[i - 1].d << " got " << d.y << "-" << d.m << "-" << d.d;
            }
            ASSERT_EQ(back[i], js[i])
                << d.y << "-" << d.m << "-" << d.d;
        }
    }
}

TEST(BcJtoc, ProlepticJulianDates) {
    struct Case {
        double J;
        int y, m, d;
    } cases[] = {
        {0.0, -4713, 1, 1},     {-0.6, -4714, 12, 31}, {58.5, -4713, 2, 29},
        {59.5, -4713, 3, 1},    {364.5, -4713, 12, 31}, {365.5, -4712, 1, 1},
        {4748.0, -4701, 12, 31},
        {-1461.0, -4717, 1, 1},
    };
    for (const Case &c : cases) {
        int y = 0, m = 0, d = 0;
        bc_jtoc(c.J, &y, &m, &d);
        EXPECT_EQ(y, c.y) << c.J;
        EXPECT_EQ(m, c.m) << c.J;
        EXPECT_EQ(d, c.d) << c.J;
    }
}
