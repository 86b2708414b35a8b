// The command line: values of every kind, good and bad, and whole
// command lines with the options' dependencies on each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/eventstab.h"
#include "console/options.h"
#include "phenomena/phenomena.h"
#include "reduction/iau2006.h"
#include "support/harness.h"

namespace {

// A value that is not taken, and a part of the reason given for it.
struct Bad {
    // Passed to the parser under test exactly as written, blanks and control characters included.
    const char *s;
    // Looked for with strstr, so a fragment is enough and the rest of the reason may be reworded
    // without touching the table.
    const char *why;
};

// A date that must be accepted and the fields it must fill. isjd selects what is compared: with 1
// just jd, with 0 the calendar fields and second. The zeros in the columns not selected are
// fillers and are not checked.
struct DateCase {
    const char *s;
    int isjd;
    double jd;
    long year;
    int month, day, hour, minute;
    double second;
};

// parsedate returns null for a date it takes and a reason text for one it refuses. The first table
// checks the stored fields, the second that the refusal names the right rule.
TEST(Options, Dates) {
    const DateCase cases[] = {
        {"2026-12-23T20:00", 0, 0, 2026, 12, 23, 20, 0, 0},
        {"2026-12-23", 0, 0, 2026, 12, 23, 0, 0, 0},
        {"2026-12-23T20:00:30.25", 0, 0, 2026, 12, 23, 20, 0, 30.25},
        {"2026-12-23 06:07:08", 0, 0, 2026, 12, 23, 6, 7, 8},
        {"-0500-03-01", 0, 0, -500, 3, 1, 0, 0, 0},
        {"-4713-11-24T00:00", 0, 0, -4713, 11, 24, 0, 0, 0},  // JD -0.5
        {"53994-12-31T23:59:59.999", 0, 0, 53994, 12, 31, 23, 59, 59.999},
        // ISO 8601: the Gregorian calendar throughout, astronomical years.
        {"1582-10-04", 0, 0, 1582, 10, 4, 0, 0, 0},
        {"1582-10-10", 0, 0, 1582, 10, 10, 0, 0, 0},
        {"1582-10-15", 0, 0, 1582, 10, 15, 0, 0, 0},
        {"2000-02-29", 0, 0, 2000, 2, 29, 0, 0, 0},
        {"0000-01-01", 0, 0, 0, 1, 1, 0, 0, 0},        // 1 B.C.
        {"0000-02-29", 0, 0, 0, 2, 29, 0, 0, 0},       // divisible by 400: a leap year
        {"-0004-02-29", 0, 0, -4, 2, 29, 0, 0, 0},     // 5 B.C.
        {"JD2461033.5", 1, 2461033.5, 0, 0, 0, 0, 0, 0},
        {"jd2461033.5", 1, 2461033.5, 0, 0, 0, 0, 0, 0},
        {"JD2461033", 1, 2461033.0, 0, 0, 0, 0, 0, 0},
        {"2461033.5", 1, 2461033.5, 0, 0, 0, 0, 0, 0},
        {"2461033.", 1, 2461033.0, 0, 0, 0, 0, 0, 0},
        {"JD-0.5", 1, -0.5, 0, 0, 0, 0, 0, 0},
        {"0.5", 1, 0.5, 0, 0, 0, 0, 0, 0},

    };
    // The wanted reason shows which check has to catch the value. 2026-12-23T24:00 has the right
    // shape and fails on the range of the hour, while 2026-1-5 fails on its shape. Year -100
    // divides by 100 but not by 400, so it has no 29 February, unlike year 0 above.
    const Bad bad[] = {
        {"2026-13-01", "month must be 01 to 12"},
        {"2026-00-10", "month must be 01 to 12"},
        {"2026-02-29", "no such day"},
        {"1900-02-29", "no such day"},   // Gregorian: no leap year
        {"-0002-02-29", "no such day"},  // 2 B.C.
        {"2026-04-31", "no such day"},
        {"2026-01-00", "no such day"},
        {"1500-02-29", "no such day"},   // a leap year only in the Julian calendar
        {"-0001-02-29", "no such day"},  // 2 B.C.
        {"-0100-02-29", "no such day"},
        {"-4713-11-23T23:59", "-4713-11-24"},  // before JD -0.5
        {"-4714-12-31", "year must be -4713 to 53994"},
        {"53995-01-01", "year must be -4713 to 53994"},
        {"2026-12-23T24:00", "hour must be 00 to 23"},
        {"2026-12-23T20:60", "minutes must be 00 to 59"},
        {"2026-12-23T20:00:60", "seconds must be below 60"},
        {"JD21442328.5", "Julian date must be"},
        {"-1.5", "Julian date must be"},
        {"26-12-23", "expected YYYY-MM-DD"},  // a year of two digits is not taken
        {"-500-03-01", "expected YYYY-MM-DD"},
        {"2026-1-5", "expected YYYY-MM-DD"},
        {"2026-12-23T20", "expected YYYY-MM-DD"},
        {"2026-12-23T20:00Z", "expected YYYY-MM-DD"},
        {"2026-12-23T20:00:5", "expected YYYY-MM-DD"},
        {"2026-12-23T20:00:05e1", "expected YYYY-MM-DD"},
        {"2026-12-23T", "expected YYYY-MM-DD"},
        {" 2026-12-23", "expected YYYY-MM-DD"},
        {"2461033", "expected YYYY-MM-DD"},  // a plain number needs a point
        {"1e6", "expected YYYY-MM-DD"},
        {"JD", "Julian date"},
        {"JD2461033.5x", "Julian date"},
        {"JDnan", "Julian date"},
        {"today", "expected YYYY-MM-DD"},
        {"", "expected YYYY-MM-DD"},
    };
    for (const DateCase &c : cases) {
        optdate d;
        // Fills the result with a nonzero pattern, so that a field parsedate forgets to set cannot
        // pass for an expected 0, such as the hour of the bare date 2026-12-23.
        memset(&d, 0x5a, sizeof d);
        const char *why = parsedate(c.s, &d);
        // The streamed values are evaluated just when the assertion fails, and then why is not
        // null, so printing it is allowed.
        ASSERT_EQ(why, nullptr) << c.s << ": " << why;
        EXPECT_EQ(d.isjd, c.isjd) << c.s;
        if (c.isjd) {
            // Exact equality works because the Julian dates in the table are whole or half days,
            // which a double holds without rounding.
            EXPECT_EQ(d.jd, c.jd) << c.s;
        } else {
            EXPECT_EQ(d.year, c.year) << c.s;
            EXPECT_EQ(d.month, c.month) << c.s;
            EXPECT_EQ(d.day, c.day) << c.s;
            EXPECT_EQ(d.hour, c.hour) << c.s;
            EXPECT_EQ(d.minute, c.minute) << c.s;
            // Seconds can have a fraction with no exact binary form, such as 59.999, so a few
            // units in the last place are allowed.
            EXPECT_DOUBLE_EQ(d.second, c.second) << c.s;
        }
    }
    for (const Bad &c : bad) {
        // Left unset on purpose of the loop: after a refusal nothing in d is read.
        optdate d;
        const char *why = parsedate(c.s, &d);
        // This has to stop the test on null, because strstr in the next check may not be given a
        // null pointer.
        ASSERT_NE(why, nullptr) << c.s;
        EXPECT_NE(strstr(why, c.why), nullptr) << c.s << ": " << why;
    }
}

// An ISO 8601 --start is one instant and one day for the table and for the
// events table: the proleptic Gregorian date of erfa.cal2jd.
TEST(Options, IsoDatesNameOneDayInBothTables) {
    // Start dates with the Julian dates they must give. 0000-01-01 is 1721059.5 and -0001-12-31 is
    // 1721058.5, one day less, so year -1 runs straight into year 0. The last case adds 18 hours,
    // 0.75 day, to the midnight 2461397.5.
    const struct {
        const char *s;
        double jd;
    } cases[] = {
        {"1000-03-01", 2086361.5}, {"0000-01-01", 1721059.5}, {"-0001-12-31", 1721058.5},
        {"1582-10-10", 2299155.5}, {"2026-12-23T18:00", 2461398.25},
    };
    // With UTC as the zone no offset moves the start into a neighbouring day, so both functions
    // must agree on the date.
    tzone utc;
    ASSERT_EQ(zone_parse("Z", &utc), 0);
    for (const auto &c : cases) {
        orlopts o;
        // events_first_date receives the whole option structure while just start is filled in
        // here, so the other members need a defined value.
        memset(&o, 0, sizeof o);
        ASSERT_EQ(parsedate(c.s, &o.start), nullptr) << c.s;
        EXPECT_EQ(optjd(&o.start), c.jd) << c.s;
        // A civil day begins at a Julian date ending in .5, so adding 0.5 and rounding down gives
        // one number for the whole day. For 2026-12-23T18:00, 2461398.25 becomes 2461398.75 and
        // then 2461398. floor is used because a cast alone would round negative values towards
        // zero.
        EXPECT_EQ(events_first_date(&o, &utc), (long)std::floor(c.jd + 0.5)) << c.s;
    }
}

// parsestep turns a number with an optional unit into days: d, h, m or s, and days when no unit
// follows. Thus 6h is 6 / 24 = 0.25, and 1.5e1s is 15 seconds.
TEST(Options, Steps) {
    struct Case {
        const char *s;
        bool ok;
        // Compared just for the accepted values; the 0 beside a refused one is a filler.
        double days;
    };
    // Several refused values are ones that strtod alone would take: inf, nan, 0x10 and the leading
    // blank. 1e999 overflows a double. The parser therefore has to check more than whether a
    // number could be read. Units are lower case and follow the number directly.
    const Case cases[] = {
        {"1", true, 1.0},         {"0.5", true, 0.5},          {"-2", true, -2.0},
        {"0", true, 0.0},         {"6h", true, 0.25},          {"30m", true, 30.0 / 1440.0},
        {"10s", true, 10.0 / 86400.0}, {"2d", true, 2.0},      {"-1.5h", true, -1.5 / 24.0},
        {"1.5e1s", true, 15.0 / 86400.0},
        {"", false, 0},           {"h", false, 0},             {"6x", false, 0},
        {"6 h", false, 0},        {"6hh", false, 0},           {"6H", false, 0},
        {"inf", false, 0},        {"nan", false, 0},           {"0x10", false, 0},
        {"1e999", false, 0},      {" 1", false, 0},            {"1,5", false, 0},
    };
    for (const Case &c : cases) {
        // No case expects -99, so success reported without a stored result is noticed.
        double days = -99.0;
        const char *why = parsestep(c.s, &days);
        // A null reason means accepted, so this one comparison covers both the good and the bad
        // values.
        EXPECT_EQ(why == nullptr, c.ok) << c.s;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(days, c.days) << c.s;
        }
    }
}

TEST(Options, SitesAndWeather) {
    struct Site {
        const char *s;
        double lon, lat, height;
        // Tells a site without a height from one whose height is given, since 0 is itself a valid
        // height.
        int hasheight;
    };
    // The ends of the ranges belong to them: longitudes of 360 and -360, latitudes of 90 and -90,
    // and heights of -500 and 10000 must all be taken.
    const Site sites[] = {
        {"-71.13,42.17", -71.13, 42.17, 0, 0},
        {"-71.13,42.17,120", -71.13, 42.17, 120, 1},
        {"360,90,-10.5", 360, 90, -10.5, 1},
        {"-360,-90", -360, -90, 0, 0},
        {"0,0,-500", 0, 0, -500, 1},  // the configuration file's range of heights
        {"0,0,10000", 0, 0, 10000, 1},
    };
    for (const Site &c : sites) {
        double lon = -1, lat = -1, height = 0;
        // Neither 0 nor 1, so parsesite must store the flag in both cases, with and without a
        // height.
        int hh = -1;
        ASSERT_EQ(parsesite(c.s, &lon, &lat, &height, &hh), nullptr) << c.s;
        // Exact equality asks that the text and the literal in the table round to the same double,
        // even for -71.13, which has no exact binary form.
        EXPECT_EQ(lon, c.lon);
        EXPECT_EQ(lat, c.lat);
        EXPECT_EQ(hh, c.hasheight);
        // Without a third field the test makes no demand on what height holds.
        if (c.hasheight) {
            EXPECT_EQ(height, c.height);
        }
    }
    // The first group fails on its shape: too few or too many fields, an empty field, a blank
    // after the comma. The second has three or two proper numbers, one of them just outside its
    // range, or far outside as with 1e9.
    const Bad badsites[] = {
        {"-71.13", "expected LON,LAT"},
        {"a,b", "expected LON,LAT"},
        {"1,2,3,4", "expected LON,LAT"},
        {"1,,2", "expected LON,LAT"},
        {"1,2,", "expected LON,LAT"},
        {"", "expected LON,LAT"},
        {"1, 2", "expected LON,LAT"},
        {"400,0", "longitude must be -360 to 360"},
        {"0,90.5", "latitude must be -90 to 90"},
        {"0,0,10000.5", "the height must be -500 to 10000 metres"},
        {"0,0,-501", "the height must be -500 to 10000 metres"},
        {"0,0,1e9", "the height must be -500 to 10000 metres"},
    };
    for (const Bad &c : badsites) {
        double lon, lat, height;
        int hh;
        const char *why = parsesite(c.s, &lon, &lat, &height, &hh);
        ASSERT_NE(why, nullptr) << c.s;
        EXPECT_NE(strstr(why, c.why), nullptr) << c.s << ": " << why;
    }

    struct Weather {
        const char *s;
        double temp, pressure;
    };
    const Weather weather[] = {
        {"20,1013", 20, 1013},
        {"-40.5,0", -40.5, 0},
        {"-100,1100", -100, 1100},  // the configuration file's ranges
        {"70,0", 70, 0},
    };
    for (const Weather &c : weather) {
        // No accepted case has -1 for either value, so both must really be stored.
        double t = -1, p = -1;
        ASSERT_EQ(parseweather(c.s, &t, &p), nullptr) << c.s;
        EXPECT_EQ(t, c.temp);
        EXPECT_EQ(p, c.pressure);
    }
    // As with the sites, a wrong number of fields or a word gives the reason about the form, and a
    // readable number out of range gives the reason about its limits.
    const Bad badweather[] = {
        {"20", "expected TEMP,PRESSURE"},
        {"20,1013,5", "expected TEMP,PRESSURE"},
        {"warm,1013", "expected TEMP,PRESSURE"},
        {"-273.15,1000", "temperature must be -100 to 70 C"},
        {"70.1,1000", "temperature must be -100 to 70 C"},
        {"20,-1", "pressure must be 0 to 1100 millibars"},
        {"20,1e6", "pressure must be 0 to 1100 millibars"},
    };
    for (const Bad &c : badweather) {
        double t, p;
        const char *why = parseweather(c.s, &t, &p);
        ASSERT_NE(why, nullptr) << c.s;
        EXPECT_NE(strstr(why, c.why), nullptr) << c.s << ": " << why;
    }
}

// parsetz takes either a fixed offset from UTC or the name of a time zone, and isoffset records
// which it was.
TEST(Options, Zones) {
    struct Case {
        const char *s;
        bool ok;
        int isoffset;
        // Minutes, positive east of Greenwich: +05:30 is 5 * 60 + 30 = 330 and -08:00 is -480.
        int offset;
    };
    // An offset needs its sign and two digits for the hours; minutes may follow with or without a
    // colon, but not seconds. Z counts as an offset of 0, whereas UTC is kept as a name. A name is
    // refused when it begins or ends with a slash, has an empty, . or .. part, or contains a blank
    // or a newline.
    const Case cases[] = {
        {"+05:30", true, 1, 330},   {"-08:00", true, 1, -480}, {"+0530", true, 1, 330},
        {"-08", true, 1, -480},     {"Z", true, 1, 0},         {"-00:00", true, 1, 0},
        {"+23:59", true, 1, 1439},  {"Europe/Berlin", true, 0, 0}, {"UTC", true, 0, 0},
        {"America/Argentina/Buenos_Aires", true, 0, 0}, {"Etc/GMT+5", true, 0, 0},
        {"EST5EDT", true, 0, 0},
        {"+5:30", false, 0, 0},     {"+24:00", false, 0, 0},   {"+05:60", false, 0, 0},
        {"05:30", false, 0, 0},     {"+05:3", false, 0, 0},    {"+053", false, 0, 0},
        {"+05:30:00", false, 0, 0}, {"", false, 0, 0},         {"../etc/passwd", false, 0, 0},
        {"Europe/../../etc/passwd", false, 0, 0}, {"Europe/./Berlin", false, 0, 0},
        {"/etc/localtime", false, 0, 0}, {"Europe//Berlin", false, 0, 0},
        {"Europe/", false, 0, 0},   {"Europe/Berlin\n", false, 0, 0}, {"Europe Berlin", false, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts with flags that are neither 0 nor 1, so an accepted text must set isoffset
        // itself.
        opttz tz{-1, -1, nullptr};
        const char *why = parsetz(c.s, &tz);
        EXPECT_EQ(why == nullptr, c.ok) << c.s;
        // After a refusal the contents of tz are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(tz.isoffset, c.isoffset) << c.s;
        if (c.isoffset) {
            EXPECT_EQ(tz.offset, c.offset) << c.s;
            // An offset carries no name, so a null name goes together with isoffset 1.
            EXPECT_EQ(tz.name, nullptr);
        } else {
            // The name must come through unchanged. offset is not compared here, as a named zone
            // has no single offset.
            EXPECT_STREQ(tz.name, c.s);
        }
    }
}

TEST(Options, ObjectNames) {
    struct Case {
        const char *s;
        int n;
    };
    // -1 marks a text that names no object here. Names match in any case but must be complete, so
    // moo fails. 10 is taken although it has no name, and 88 and 99 are refused by this function
    // although --object accepts them together with --star or --orbit.
    const Case cases[] = {
        {"sun", 0},    {"mercury", 1}, {"venus", 2},   {"moon", 3},    {"Moon", 3},
        {"MARS", 4},   {"jupiter", 5}, {"saturn", 6},  {"uranus", 7},  {"neptune", 8},
        {"pluto", 9},  {"0", 0},       {"3", 3},       {"10", 10},     {"earth", -1},
        {"11", -1},    {"-1", -1},     {"88", -1},     {"99", -1},     {"3.0", -1},
        {"", -1},      {"moo", -1},    {" moon", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(objnumber(c.s), c.n) << c.s;
    // Objects 0 to 9 must survive the way to a name and back, which keeps the two functions in
    // step when a name changes.
    for (int n = 0; n <= 9; n++) EXPECT_EQ(objnumber(objname(n)), n);
    EXPECT_EQ(objname(10), nullptr);
    // The index is the value that --time-scale stores in jdflag: 0 for equal, 1 for tt and 2 for
    // ut. Reordering the names would change the meaning of the flag.
    EXPECT_STREQ(scalename(0), "equal");
    EXPECT_STREQ(scalename(1), "tt");
    EXPECT_STREQ(scalename(2), "ut");
    EXPECT_EQ(scalename(3), nullptr);
}

// A command line: the arguments after the program's name.
struct Line {
    std::vector<std::string> args;
    // The expected result of parseopts: 0 for an accepted line, 2 for one refused with a message.
    int status;
    const char *msg;  // for status 2: a part of the message
    // Examines the parsed options of an accepted line; null when acceptance itself is all that is
    // tested.
    std::function<void(const orlopts &)> check;
};

// Builds the arguments as main would receive them: the program's name, the given strings, then a
// null pointer that the count leaves out. The pointers lead into the strings of args, so these
// must not change during the call.
int parse(const std::vector<std::string> &args, orlopts *o, char *err) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>("orl430"));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return parseopts((int)args.size() + 1, argv.data(), o, err);
}

// Used for failure messages. Arguments are not quoted, so one with a blank inside, such as a
// star's name, looks like two.
std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &a : v) s += (s.empty() ? "" : " ") + a;
    return s;
}

TEST(Options, CommandLines) {
    // A valid start for the lines that test something else, since a table without --start is
    // refused.
    const std::string S = "--start=2026-12-23T20:00";
    const Line lines[] = {
        {{}, 0, nullptr,
         [](const orlopts &o) {
             // 0 means that no table was asked for; choosing an object, a star, an orbit or
             // --phenomena sets it to 1.
             EXPECT_EQ(o.table, 0);
             EXPECT_EQ(o.step, 1.0);
             EXPECT_EQ(o.count, 1);
             EXPECT_EQ(o.format, FMT_REPORT);
             EXPECT_EQ(o.ncols, NBASECOLS);
             // By default the base columns appear in the order of their numbers, 0 to NBASECOLS -
             // 1.
             for (int c = 0; c < NBASECOLS; c++) EXPECT_EQ(o.cols[c], c);
             // One sum stands for five flags: it is 0 when none of these options was given.
             EXPECT_EQ(o.has_site + o.has_config + o.has_start + o.events + o.has_tz, 0);
         }},
        {{"--help"}, 0, nullptr, [](const orlopts &o) { EXPECT_EQ(o.help, 1); }},
        {{"--version"}, 0, nullptr, [](const orlopts &o) { EXPECT_EQ(o.version, 1); }},
        {{"--help", "--bogus"}, 0, nullptr, [](const orlopts &o) { EXPECT_EQ(o.help, 1); }},
        {{"--bogus", "--help"}, 2, "unknown option '--bogus'", nullptr},
        {{"--object", "moon", "--start", "2026-12-23T20:00", "--step", "1", "--count", "30",
          "--format", "csv"},
         0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.table, 1);
             EXPECT_EQ(o.has_object, 1);
             EXPECT_EQ(o.object, 3);
             EXPECT_EQ(o.start.year, 2026);
             EXPECT_EQ(o.start.hour, 20);
             EXPECT_EQ(o.has_step, 1);
             EXPECT_EQ(o.count, 30);
             EXPECT_EQ(o.format, FMT_CSV);
         }},
        {{"--object=mars", "--start=JD2461033.5", "--step=6h", "--format=json",
          "--columns=app_ra_h,jd", "--output=t.json"},
         0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, 4);
             EXPECT_EQ(o.start.isjd, 1);
             EXPECT_EQ(o.start.jd, 2461033.5);
             EXPECT_EQ(o.step, 0.25);
             EXPECT_EQ(o.format, FMT_JSON);
             ASSERT_EQ(o.ncols, 2);
             // cols holds column numbers in the order in which the user listed them, so app_ra_h
             // comes before jd here.
             EXPECT_STREQ(colname(o.cols[0]), "app_ra_h");
             EXPECT_STREQ(colname(o.cols[1]), "jd");
             EXPECT_STREQ(o.output, "t.json");
         }},
        {{"--star", "5", "--catalogue", "my.cat", S}, 0, nullptr,
         [](const orlopts &o) {
             // --star selects object 88 by itself, and has_object stays 0 because --object was not
             // given.
             EXPECT_EQ(o.object, 88);
             EXPECT_EQ(o.has_object, 0);
             EXPECT_EQ(o.star, 5);
             EXPECT_STREQ(o.catalogue, "my.cat");
             EXPECT_EQ(o.table, 1);
         }},
        {{"--orbit", "2", S}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, 99);
             EXPECT_EQ(o.orbit, 2);
             EXPECT_EQ(o.has_catalogue, 0);
         }},
        {{"--star", "Rigil Kentaurus", S}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, 88);
             // Entry numbers begin at 1, so 0 is free to say that the star is to be found by the
             // text in starkey.
             EXPECT_EQ(o.star, 0);
             EXPECT_STREQ(o.starkey, "Rigil Kentaurus");
         }},
        {{"--orbit", "C/2023 A3", S}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, 99);
             EXPECT_STREQ(o.orbitkey, "C/2023 A3");
         }},
        {{"--object", "Io", S}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, OBJ_KERNEL);
             // A satellite named in words is turned into its NAIF number, and object holds
             // OBJ_KERNEL instead of a number of its own.
             EXPECT_EQ(o.naif, 501);
         }},
        {{"--object", "-82", "--kernel", "a.bsp", "--kernel=b.bsp", S}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, OBJ_KERNEL);
             EXPECT_EQ(o.naif, -82);
             // Repeated --kernel options add up in the order given, unlike --count, where the last
             // one counts.
             ASSERT_EQ(o.nkernels, 2);
             EXPECT_STREQ(o.kernels[0], "a.bsp");
             EXPECT_STREQ(o.kernels[1], "b.bsp");
         }},
        {{"--object", "2000001", S}, 0, nullptr,
         [](const orlopts &o) { EXPECT_EQ(o.naif, 2000001); }},
        {{"--object", "88", "--star", "1", S}, 0, nullptr,
         [](const orlopts &o) { EXPECT_EQ(o.object, 88); }},
        {{"--object", "10", S, "--step", "-1", "--count", "3"}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.object, 10);
             EXPECT_EQ(o.step, -1.0);
         }},
        // Values that begin with a minus sign are values, not options.
        {{"--site", "-71.13,42.17,35", "--weather", "-5,990", "--delta-t", "-3.5", "--time-scale",
          "UT", "--ephemeris", "de430.bsp", "--config", "my.ini"},
         0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.table, 0);  // the dialogue, with other settings
             EXPECT_EQ(o.lon, -71.13);
             EXPECT_EQ(o.lat, 42.17);
             EXPECT_EQ(o.has_height, 1);
             EXPECT_EQ(o.height, 35.0);
             EXPECT_EQ(o.temp, -5.0);
             EXPECT_EQ(o.pressure, 990.0);
             EXPECT_EQ(o.deltat, -3.5);
             EXPECT_EQ(o.has_timescale, 1);
             EXPECT_EQ(o.jdflag, 2);
             EXPECT_STREQ(o.ephemeris, "de430.bsp");
             EXPECT_STREQ(o.config, "my.ini");
         }},
        {{"--time-scale", "tt"}, 0, nullptr, [](const orlopts &o) { EXPECT_EQ(o.jdflag, 1); }},
        {{"--time-scale", "equal"}, 0, nullptr,
         [](const orlopts &o) {
             // 0 is itself a scale, equal, so has_timescale and not a nonzero jdflag tells that
             // the option was used.
             EXPECT_EQ(o.has_timescale, 1);
             EXPECT_EQ(o.jdflag, 0);
         }},
        {{"--obj", "sun", "--start", "2026-01-01", "--cou", "3", "--ste", "6h"}, 0, nullptr,
         [](const orlopts &o) {
             // An option may be shortened as long as one option alone begins that way: --cou can
             // be just --count, while --sta fits both --star and --start and is refused.
             EXPECT_EQ(o.object, 0);
             EXPECT_EQ(o.count, 3);
             EXPECT_EQ(o.step, 0.25);
         }},
        {{"--sta", "2026-01-01"}, 2, "option '--sta' is ambiguous: --star --start", nullptr},
        {{"--object", "venus", S, "--events", "--tz", "+05:30", "--chart", "sky.svg"}, 0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.events, 1);
             EXPECT_EQ(o.has_tz, 1);
             EXPECT_EQ(o.tz.offset, 330);
             EXPECT_STREQ(o.chart, "sky.svg");
         }},
        {{"--object", "sun", S, "--events", "--tz", "Europe/Berlin"}, 0, nullptr,
         [](const orlopts &o) { EXPECT_STREQ(o.tz.name, "Europe/Berlin"); }},
        {{"--tz", "Europe/Berlin"}, 2, "--tz needs --object, --star or --orbit", nullptr},
        {{"--events"}, 2, "--events needs --object, --star or --orbit", nullptr},
        {{"--object", "sun", S, "--tz", "+01:00"}, 2, "--tz needs --events", nullptr},
        {{"--object", "sun", S, "--chart", "c.svg"}, 2, "--chart needs --events", nullptr},
        {{"--object", "sun", S, "--"}, 0, nullptr, nullptr},
        {{"--object", "sun", S, "--count", "5", "--count", "7"}, 0, nullptr,
         [](const orlopts &o) { EXPECT_EQ(o.count, 7); }},

        {{"--bogus"}, 2, "orl430: unknown option '--bogus'", nullptr},
        {{"--bogus=1"}, 2, "orl430: unknown option '--bogus'", nullptr},
        {{"--=x"}, 2, "unknown option '--'", nullptr},
        {{"-h"}, 2, "unknown option '-h'", nullptr},
        {{"foo"}, 2, "unexpected argument 'foo'", nullptr},
        {{"-"}, 2, "unexpected argument '-'", nullptr},
        {{"--", "--help"}, 2, "unexpected argument '--help'", nullptr},
        {{"--st", "1"}, 2, "option '--st' is ambiguous: --star --start --step", nullptr},
        {{"--count"}, 2, "option '--count' needs a value", nullptr},
        {{"--help=yes"}, 2, "option '--help' takes no value", nullptr},
        {{"--count", "0"}, 2, "--count '0': expected a whole number", nullptr},
        {{"--count", "2147483648"}, 2, "--count '2147483648'", nullptr},
        {{"--count", "3x"}, 2, "--count '3x'", nullptr},
        {{"--object", "earth"}, 2, "--object 'earth': expected sun, moon", nullptr},
        {{"--object", "11"}, 2, "--object '11'", nullptr},
        {{"--object", "88", S}, 2, "--object 88 needs --star N", nullptr},
        {{"--object", "99", S}, 2, "--object 99 needs --orbit N", nullptr},
        {{"--star", "1", "--orbit", "2", S}, 2, "--star and --orbit exclude each other", nullptr},
        {{"--star", "1", "--object", "moon", S}, 2, "--star selects object 88", nullptr},
        {{"--star", "0", S}, 2, "--star '0': expected an entry number", nullptr},
        {{"--orbit", "-3", S}, 2, "--orbit '-3': expected an entry number", nullptr},
        {{"--orbit", "  ", S}, 2, "--orbit '  ': expected an entry number, 1 or more, all, or a name", nullptr},
        {{"--catalogue", "x.cat", "--object", "moon", S}, 2, "--catalogue needs --star or --orbit",
         nullptr},
        {{S}, 2, "--start needs --object, --star or --orbit", nullptr},
        {{"--format", "csv"}, 2, "--format needs --object", nullptr},
        {{"--output", "t.csv"}, 2, "--output needs --object", nullptr},
        {{"--object", "moon"}, 2, "a table needs --start", nullptr},
        {{"--object", "moon", S, "--columns", "jd"}, 2, "--columns needs --format csv", nullptr},
        {{"--object", "moon", S, "--format", "csv", "--columns", "jd,nope"}, 2,
         "--columns 'jd,nope': no column 'nope'; the columns are jd,", nullptr},
        {{"--format", "xml"}, 2, "--format 'xml': expected report, csv or json", nullptr},
        {{"--time-scale", "tai"}, 2, "--time-scale 'tai': expected tt, ut or equal", nullptr},
        {{"--output="}, 2, "--output '': expected a file name", nullptr},
        {{"--site", "200,100"}, 2, "--site '200,100': the latitude", nullptr},
        {{"--weather", "20"}, 2, "--weather '20': expected TEMP,PRESSURE", nullptr},
        {{"--delta-t", "1e8"}, 2, "--delta-t '1e8': Delta T must be -1e+07 to 1e+07 seconds", nullptr},
        {{"--delta-t", "-10000001"}, 2, "Delta T must be -1e+07 to 1e+07 seconds", nullptr},
        {{"--delta-t", "lots"}, 2, "--delta-t 'lots': expected seconds", nullptr},
        {{"--step", "fast"}, 2, "--step 'fast': expected days", nullptr},
        {{"--step", "1e300"}, 2, "--step '1e300': the interval is longer than the calendar", nullptr},
        {{"--object", "sun", S, "--events", "--step", "2"}, 2, "--step must be 1 day", nullptr},
        {{"--object", "sun", S, "--events", "--format", "csv", "--columns", "jd"}, 2,
         "--columns does not apply to --events", nullptr},
        // --phenomena: --object takes a list of bodies and --columns the
        // phenomena table's, whichever comes first; --end ends a span.
        {{"--object", "Moon,earth", "--columns", "body,jd_ut", "--format", "csv", "--phen", S,
          "--end", "2027-01-01"},
         0, nullptr,
         [](const orlopts &o) {
             EXPECT_EQ(o.phenomena, 1);
             EXPECT_EQ(o.table, 1);
             // The bodies are a set of bits, so their order in the list is lost. earth is accepted
             // here, although objnumber refuses it as the object of an ordinary table.
             EXPECT_EQ(o.bodies, phenomena::bit(phenomena::MOON) | phenomena::bit(phenomena::EARTH));
             ASSERT_EQ(o.ncols, 2);
             // With --phenomena the numbers in cols belong to the phenomena table, so they must be
             // looked up with phenomcolname; colname would give names from the other table.
             EXPECT_STREQ(phenomcolname(o.cols[0]), "body");
             EXPECT_STREQ(phenomcolname(o.cols[1]), "jd_ut");
             EXPECT_EQ(o.has_end, 1);
             EXPECT_EQ(o.end.year, 2027);
         }},
        {{"--phenomena", S, "--tz", "Europe/Berlin"}, 0, nullptr,
         [](const orlopts &o) {
             // Without --object the phenomena of all bodies are chosen, and without --columns the
             // full set of PHCOLS columns.
             EXPECT_EQ(o.bodies, phenomena::ALL);
             EXPECT_EQ(o.ncols, PHCOLS);
             EXPECT_EQ(o.has_tz, 1);
         }},
        {{"--output", "--phenomena", "--object", "moon", S}, 0, nullptr,
         [](const orlopts &o) {  // a file named --phenomena
             // An option that needs a value takes the next argument whatever it looks like. A
             // search for --phenomena among the arguments must therefore skip such values, or moon
             // would be read as a list of bodies.
             EXPECT_EQ(o.phenomena, 0);
             EXPECT_EQ(o.object, 3);
         }},
        {{"--phenomena", S, "--events"}, 2, "--phenomena cannot go with --events", nullptr},
        {{"--phenomena", S, "--orbit", "2"}, 2, "--phenomena cannot go with --orbit", nullptr},
        {{"--phenomena", S, "--object", "moon,"}, 2, "--object 'moon,': expected names", nullptr},
        {{"--object", "sun", S, "--end", "2027-01-01"}, 2, "--end needs --events or --phenomena",
         nullptr},
        {{"--object", "sun", "--events", S, "--end", "2026-12-23T20:00"}, 2,
         "--end must be later than --start", nullptr},
        {{"--start", "2026-02-30"}, 2, "--start '2026-02-30': the month has no such day", nullptr},
        {{"--tz", "+25:00"}, 2, "--tz '+25:00': the offset", nullptr},
        {{"--start", "bad\nvalue"}, 2, "--start 'bad?value'", nullptr},
        {{"--start", std::string(300, '9')}, 2, "--start '9999999999999999999999999999999999999999...'",
         nullptr},
    };
    for (const Line &l : lines) {
        orlopts o;
        char err[OPTERRLEN];
        // Leaves no terminator in the buffer, so parseopts has to write one itself, also on
        // success, where the message must be empty.
        memset(err, 'x', sizeof err);
        int st = parse(l.args, &o, err);
        // An expectation and not an assertion, so one wrong line does not keep the rest from being
        // tested.
        EXPECT_EQ(st, l.status) << joined(l.args) << ": " << err;
        if (l.status == 0) {
            EXPECT_STREQ(err, "") << joined(l.args);
            // The options are examined just when the line was really accepted, and when there is a
            // check to run.
            if (st == 0 && l.check) l.check(o);
        } else {
            // The 8 characters are the program's name, the colon and the blank, which have to open
            // each message.
            EXPECT_EQ(strncmp(err, "orl430: ", 8), 0) << err;
            EXPECT_NE(strstr(err, l.msg), nullptr) << joined(l.args) << ": " << err;
            // Holds even when the argument has a newline in it: bad followed by a newline and
            // value is shown as bad?value.
            EXPECT_EQ(strchr(err, '\n'), nullptr) << err;  // one line
            // The message and its terminator must fit the buffer whatever the user typed; the
            // value of 300 nines is expected cut short with dots.
            EXPECT_LT(strlen(err), OPTERRLEN);
        }
    }
}

// Checks the help text against the parser and the column table, so that an option or a column
// cannot be renamed in one place alone.
TEST(Options, HelpAndVersionTexts) {
    std::string u = usagetext();
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.compare(0, 14, "Usage: orl430 "), 0);
    // Also needed by the loop below, which measures lines up to their newline and would pass over
    // an unfinished last one.
    EXPECT_EQ(u.back(), '\n');
    size_t b = 0;
    // b is the start of a line and e its newline, so e - b is the length in bytes without the
    // newline.
    for (size_t e; (e = u.find('\n', b)) != std::string::npos; b = e + 1)
        EXPECT_LE(e - b, 80u) << u.substr(b, e - b);
    // Every option that the help names is one that the parser takes.
    int found = 0;
    // Steps through the text from one pair of dashes to the next. The name goes on over lower-case
    // letters and hyphens, so it stops at a blank, a bracket or an equals sign.
    for (size_t p = 0; (p = u.find("--", p)) != std::string::npos; p += 2) {
        size_t e = p + 2;
        while (e < u.size() && (islower((unsigned char)u[e]) || u[e] == '-')) e++;
        std::string opt = u.substr(p, e - p);
        // A bare pair of dashes names no option and would be parsed as the end of the options.
        if (opt == "--") continue;
        orlopts o;
        char err[OPTERRLEN];
        // The x serves as a value for options that need one. It is often a bad value or an
        // unexpected argument, so the status is ignored and just the two messages about the
        // option's name count as failures.
        parse({opt, "x"}, &o, err);
        EXPECT_EQ(strstr(err, "unknown option"), nullptr) << opt;
        EXPECT_EQ(strstr(err, "ambiguous"), nullptr) << opt;
        found++;
    }
    // Keeps the loop from passing by finding nothing. Mentions are counted, not different options,
    // so a name that occurs twice in the help counts twice.
    EXPECT_GE(found, 21);
    // Every column that the help names.
    for (int c = 0; c < NCOLS; c++) EXPECT_NE(u.find(colname(c)), std::string::npos) << colname(c);
    // The version, then whether this build has the IAU 2006/2000A chain.
    const std::string v = versiontext();
    // The first 11 characters are the whole first line with its newline, so nothing may follow the
    // version number there.
    EXPECT_EQ(v.substr(0, 11), "orl430 1.0\n");
    EXPECT_EQ(count_of(v, "\n"), 2);
    // The expected wording follows what iau2006_built reports, so the test fits builds with and
    // without that chain.
    EXPECT_NE(v.find(iau2006_built() ? "iau2006): built, with liberfa " : "iau2006): not built"),
              std::string::npos) << v;
}

}  // namespace
