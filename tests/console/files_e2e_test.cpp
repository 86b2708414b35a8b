// Files that never end (FIFOs, /dev/zero, endless lines) and damaged
// ephemeris files: refused at once and named, never hung on or taken for
// dates without data.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ephemeris/spk.h"
#include "support/harness.h"

namespace {

RunSetup setup_with(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"}};
    s.timeout_s = 30;  // a hang shows as status -1
    return s;
}

// A FIFO nobody writes to, /dev/zero, and lines without end: each refused
// promptly with a status of 1 and the reason.
TEST(Files, FilesThatNeverEndAreRefused) {
    TempDir outside;
    ASSERT_FALSE(outside.path.empty());
    const std::string fifo = outside.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string star = file_contents(shared_dir() + "/catalogues/star.cat");
    const std::string endless(3 * 4096, 'x');

    struct Case {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        {{"--object", "sun", "--start", "2026-01-01", "--config", "fifo"}, "not a regular file"},
        {{"--config", "zero"}, "not a regular file"},  // the dialogue
        {{"--star", "1", "--start", "2026-01-01", "--catalogue", "zero"}, "not a regular file"},
        {{"--star", "1", "--start", "2026-01-01", "--catalogue", "fifo"}, "not a regular file"},
        {{"--check-ephemeris", "fifo"}, "refused: not a regular file"},
        {{"--check-ephemeris", "zero"}, "refused: not a regular file"},
        {{"--object", "sun", "--start", "2026-01-01", "--ephemeris", "fifo"}, "cannot use the ephemeris"},
        // Entry 2 lies past a line of 12288 characters.
        {{"--star", "2", "--start", "2026-01-01", "--catalogue", "long.cat"},
         "Line 1 is longer than 4096 characters"},
        {{"--object", "sun", "--start", "2026-01-01", "--config", "long.ini"},
         "Line 1 of long.ini is longer than 4096 characters"},
    };
    for (const Case &c : cases) {
        std::string line;
        for (auto &a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        RunSetup s = setup_with(c.args);
        s.links.push_back({"fifo", fifo});
        s.links.push_back({"zero", "/dev/zero"});
        s.files.push_back({"long.cat", endless + "\n" + star});
        s.files.push_back({"long.ini", endless + "\n" + default_ini()});
        RunResult r = run_orl430(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.err + r.out).find(c.err), std::string::npos) << r.err.substr(0, 400);
    }
}

// The excerpt of the shared data, with the given change.
struct Excerpt {
    std::string data;
    spkseg seg[16];
    int nseg = 0;
    long summaries = 0;  // byte of the first summary
    Excerpt() {
        const std::string p = shared_dir() + "/ephemeris/de405-excerpt-2000-2030.bsp";
        data = file_contents(p);
        char why[200];
        spkfile *f = spkopen(p.c_str(), why, sizeof why);
        if (!f) return;
        nseg = spkcount(f);
        for (int k = 0; k < nseg && k < 16; k++) seg[k] = *spksegment(f, k);
        spkclose(f);
        int32_t fward;
        memcpy(&fward, &data[76], 4);
        summaries = 1024L * (fward - 1) + 24;
    }
    int find(int target) const {
        for (int k = 0; k < nseg; k++)
            if (seg[k].target == target) return k;
        return -1;
    }
    // Byte of coefficient w of the record of segment k that holds JD J (TDB).
    long word(int k, double J, int w) const {
        const spkseg &s = seg[k];
        const long r = (long)std::floor(((J - 2451545.0) * 86400.0 - s.init) / s.intlen);
        return 8L * (s.first - 1 + r * s.rsize + w);
    }
    void setd(long byte, double v) { memcpy(&data[byte], &v, 8); }
};

// A record damaged by a non-finite or absurd word is named as damaged at the
// date asked; the dialogue goes back to the date prompt, as for a date
// without data.
TEST(Files, DamagedRecordsAreNamed) {
    Excerpt x;
    const int sun = x.find(10);
    ASSERT_GE(sun, 0);
    const double J = 2461041.5;  // 2026-01-01
    struct Case {
        const char *name;
        double value;  // put in the record's first x coefficient
    } cases[] = {{"NaN", std::nan("")}, {"infinity", INFINITY}, {"absurd", 1e200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Excerpt bad = x;
        bad.setd(bad.word(sun, J, 2), c.value);
        RunSetup s = setup_with({"--object", "mars", "--start", "2026-01-01", "--format", "csv"});
        s.files.push_back({"de430.bsp", bad.data});
        RunResult r = run_orl430(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("segment 10 (body 10 relative to 0), record"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("damaged record"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("nan"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("boundary violation"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");

        // The dialogue: the damaged date, then a good one a year later.
        RunSetup d = setup_with({});
        d.files.push_back({"de430.bsp", bad.data});
        d.input = "2026\n1\n1\n0\n0\n0\n1\n1\n4\n2027\n1\n1\n0\n0\n0\n1\n1\n4\n-1\n";
        RunResult dr = run_orl430(d);
        EXPECT_EQ(dr.status, 0);
        EXPECT_NE(dr.out.find("damaged record"), std::string::npos);
        EXPECT_EQ(count_of(dr.out, "Enter starting date of tabulation"), 3) << dr.out;
        EXPECT_NE(dr.out.find("2027 January 1"), std::string::npos);
        EXPECT_EQ(count_of(dr.out, "Topocentric:  Altitude"), 1);
    }

    // The events table without a usable file ends as the table does.
    RunResult ev = run_orl430(setup_with({"--object", "sun", "--start", "2026-01-01", "--events",
                                          "--ephemeris", "missing.bsp"}));
    EXPECT_EQ(ev.status, 1);
    EXPECT_NE(ev.err.find("orl430: cannot use the ephemeris missing.bsp\n"), std::string::npos)
        << ev.err;
    EXPECT_EQ(ev.err.find("boundary"), std::string::npos) << ev.err;
}

// A file whose segments share no date serves no object: refused.
TEST(Files, CheckRefusesSegmentsWithoutACommonDate) {
    Excerpt x;
    const int sun = x.find(10), moon = x.find(301);
    ASSERT_GE(sun, 0);
    ASSERT_GE(moon, 0);
    // The Sun's segment cut to its first record, the Moon's to its last.
    const spkseg &a = x.seg[sun], &b = x.seg[moon];
    x.setd(x.summaries + 40L * sun, a.init);
    x.setd(x.summaries + 40L * sun + 8, a.init + a.intlen);
    x.setd(x.summaries + 40L * moon, b.init + (b.nrec - 1) * b.intlen);
    x.setd(x.summaries + 40L * moon + 8, b.init + b.nrec * b.intlen);
    RunSetup s = setup_with({"--check-ephemeris", "cut.bsp"});
    s.files.push_back({"cut.bsp", x.data});
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cut.bsp refused: its segments share no date"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Usable"), std::string::npos) << r.out;
}

// A catalogue name longer than the record keeps is cut before a UTF-8
// sequence it would split; the report's heading shows control bytes as '?'.
TEST(Files, CatalogueNamesStayValidText) {
    const std::string first = "2459800.5 10.6 80.3 73.5 2.77 0.214\n0.0786 334.3 2451545.0 3.33 0.65 ";
    const std::string cat = first + "abcdefghijklmn\xc3\xa9\n" + first + "Ceres\x1b[2J\n-1\n";
    RunSetup s = setup_with({"--orbit", "1", "--start", "2026-01-01", "--format", "csv",
                             "--columns", "object", "--catalogue", "o.cat"});
    s.files.push_back({"o.cat", cat});
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "object\r\nabcdefghijklmn\r\n");

    RunSetup h = setup_with({"--orbit", "2", "--start", "2026-01-01", "--catalogue", "o.cat"});
    h.files.push_back({"o.cat", cat});
    RunResult hr = run_orl430(h);
    ASSERT_EQ(hr.status, 0) << hr.err;
    EXPECT_NE(hr.out.find("\n                  Ceres?[2J\n"), std::string::npos) << hr.out.substr(0, 200);
    EXPECT_EQ(hr.out.find('\x1b'), std::string::npos);
}

}  // namespace
