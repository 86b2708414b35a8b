// Zone files read by our own reader against the C library reading the same
// file (TZ set to it, localtime_r): offset, daylight-saving flag, abbreviation
// and the local date and time, at every transition of the file and a second
// before it, hourly through the years its footer rule governs, and at random
// instants from 1850 to 2200; POSIX rules parsed; damaged and leap-second
// files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>

#include "support/harness.h"
#include "time/tzif.h"
#include "time/zone.h"

namespace {

// Each name is used twice, by zone_parse and as a path below /usr/share/zoneinfo for the C
// library, so an entry must exist in both.
const char *const ZONES[] = {
    "Europe/Berlin",     "America/New_York", "Australia/Sydney",   "Pacific/Apia",
    "Pacific/Kiritimati", "Asia/Kolkata",    "America/St_Johns",   "Europe/Dublin",
    "Africa/Casablanca", "Antarctica/Troll", "Asia/Tehran",        "America/Sao_Paulo",
    "Europe/London",     "Etc/GMT-14",       "America/Santiago",   "Pacific/Chatham",
    "Asia/Gaza",         "Australia/Lord_Howe", "America/Godthab", "Etc/UTC",
};

// Points the C library at one zone file for as long as the object lives. TZ belongs to the whole
// process, so the destructor puts back the earlier value, or unsets it if there was none.
struct libc_zone {
    explicit libc_zone(const std::string &name) {
        const char *old = std::getenv("TZ");
        had = old != nullptr;
        // Copied because the setenv below may invalidate the pointer from getenv.
        if (had) saved = old;
        setenv("TZ", (":/usr/share/zoneinfo/" + name).c_str(), 1);
        // localtime_r need not look at TZ again by itself, so each change is followed by tzset.
        tzset();
    }
    ~libc_zone() {
        if (had) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
        tzset();
    }
    bool had;
    std::string saved;
};

const double UNIX_JD = 2440587.5;

void compare(const tzone &z, long long t, const char *name) {
    time_t tt = (time_t)t;
    struct tm tm;
    ASSERT_NE(localtime_r(&tt, &tm), nullptr);
    zlocal lt;
    // The Julian date is a double good to some 40 microseconds here, so rounding to 1 second
    // recovers t exactly.
    ASSERT_EQ(zone_local(&z, UNIX_JD + (double)t / 86400.0, 1, &lt), 0);
    // A wrong offset would spoil the clock fields too, so it ends the comparison. ASSERT leaves
    // only this function, and the caller has to look at HasFailure.
    ASSERT_EQ(lt.offset, tm.tm_gmtoff) << name << " t=" << t;
    EXPECT_EQ(lt.dst, tm.tm_isdst > 0) << name << " t=" << t;
    EXPECT_STREQ(lt.abbr, tm.tm_zone) << name << " t=" << t;
    EXPECT_EQ(lt.year, tm.tm_year + 1900L) << name << " t=" << t;
    EXPECT_EQ(lt.month, tm.tm_mon + 1);
    EXPECT_EQ(lt.day, tm.tm_mday);
    EXPECT_EQ(lt.hour * 3600 + lt.minute * 60 + lt.second,
              tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) << name << " t=" << t;
}

TEST(Tzif, AgreesWithTheCLibrary) {
    // The fixed seed repeats the same instants on each run, so a reported t can be reproduced.
    std::mt19937_64 rnd(430);
    std::uniform_int_distribution<long long> any(-3786825600LL, 7258118400LL);  // 1850 to 2200
    for (const char *name : ZONES) {
        tzone z;
        ASSERT_EQ(zone_parse(name, &z), 0) << name;
        ASSERT_TRUE(z.rules);
        libc_zone in(name);
        for (long long t : z.rules->at) {
            compare(z, t, name);
            // t is the first second under the new offset and t - 1 the last under the old.
            compare(z, t - 1, name);
        }
        // Without transitions the hourly run starts at 1970.
        long long last = z.rules->at.empty() ? 0 : z.rules->at.back();
        for (long long t = last; t < last + 6LL * 366 * 86400; t += 3600) compare(z, t, name);
        for (int i = 0; i < 20000; i++) compare(z, any(rnd), name);
        if (HasFailure()) return;
    }
}

TEST(Tzif, PosixRules) {
    struct {
        const char *s;
        bool ok;
        // Seconds east of UTC, while POSIX strings count west: EST5 gives -18000. A summer name
        // without an offset means one hour ahead of standard, hence -14400 for EST5EDT.
        long stdoff, dstoff;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", true, 3600, 7200},
        {"EST5EDT,M3.2.0,M11.1.0", true, -18000, -14400},
        {"<+0330>-3:30", true, 12600, 0},
        {"IST-1GMT0,M10.5.0,M3.5.0/1", true, 3600, 0},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", true, -10800, -7200},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", true, 36000, 39600},
        {"EST5EDT", true, -18000, -14400},
        {"XYZ", false, 0, 0},
        {"AB-1", false, 0, 0},
        {"CET-1CEST,M13.5.0,M10.5.0", false, 0, 0},
        {"CET-1CEST,M3.5.0", false, 0, 0},
        {"CET-168", false, 0, 0},
    };
    for (auto &c : cases) {
        tzposix r;
        EXPECT_EQ(tzif_posix(c.s, &r), c.ok) << c.s;
        if (!c.ok) continue;
        EXPECT_EQ(r.std_.offset, c.stdoff) << c.s;
        // Without summer time, as in <+0330>-3:30, the 0 in the table is only a filler.
        if (r.has_dst) {
            EXPECT_EQ(r.dst_.offset, c.dstoff) << c.s;
        }
    }
}

TEST(Tzif, DamagedAndLeapSecondFilesRefused) {
    std::string berlin = file_contents("/usr/share/zoneinfo/Europe/Berlin");
    // Also keeps the subtraction in the cuts below from wrapping round.
    ASSERT_GT(berlin.size(), 100u);
    char dir[] = "/tmp/orl430-tzif-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/z";
    auto write = [&](const std::string &s) {
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
    };
    // The intact copy must be accepted first, so that the refusals below are due to the damage.
    write(berlin);
    EXPECT_TRUE(tzif_read(path));
    // Empty, inside the 44-byte header, just after it, halfway, and short of the end of the
    // footer.
    for (size_t cut : {size_t(0), size_t(10), size_t(44), berlin.size() / 2, berlin.size() - 3}) {
        write(berlin.substr(0, cut));
        EXPECT_FALSE(tzif_read(path)) << "cut at " << cut;
    }
    std::string wrong = berlin;
    // Breaks the "TZif" signature and leaves the rest intact.
    wrong[0] = 'X';
    write(wrong);
    EXPECT_FALSE(tzif_read(path));
    std::remove(path.c_str());
    rmdir(dir);
    // Not every system installs the leap-second files, so this check runs only where one is
    // readable.
    if (access("/usr/share/zoneinfo/right/Europe/Berlin", R_OK) == 0) {
        tzone z;
        EXPECT_EQ(zone_parse("right/Europe/Berlin", &z), -1);
    }
}

}  // namespace
