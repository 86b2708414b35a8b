// Whole catalogues end to end: every entry's row equals the row of the same
// entry tabulated alone, refused entries are rows that say why, the output
// does not depend on the number of threads, and the options that cannot go
// together are usage errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Stops at n lines or at the end of the file, whichever comes first. A file that cannot be opened
// gives an empty vector and no error, so callers that need an exact number assert the size first.
std::vector<std::string> lines_of(const std::string &path, int n) {
    std::ifstream f(path);
    std::vector<std::string> v;
    std::string s;
    while ((int)v.size() < n && std::getline(f, s)) v.push_back(s);
    return v;
}

// Each run gets the same ini and the same 60 s limit, so two runs in this file can differ only in
// their arguments and in the catalogue files handed over as name and content pairs.
RunResult run_args(const std::vector<std::string> &args,
                   const std::vector<std::pair<std::string, std::string>> &files) {
    RunSetup s;
    s.ini = default_ini(13.4, 52.5, 40.0, 2, 69.0);
    s.args = args;
    s.files = files;
    s.timeout_s = 60;
    return run_orl430(s);
}

std::vector<std::string> rows(const std::string &out) {
    // Output ending in a newline can leave an empty last field after the split; dropping it lets
    // size() count real lines, header included.
    std::vector<std::string> v = split_fields(out, '\n');
    if (!v.empty() && v.back().empty()) v.pop_back();
    return v;
}

// Shared by the runs over a whole catalogue and those of a single entry, so that their values can
// be compared as text. Between name and status these six columns become fields 2 to 7 of a row.
const char *const COLS = "app_ra_deg,app_dec_deg,distance_au,altitude_deg,azimuth_deg,rise_ut";

TEST(CatalogueRun, EveryStarAsAloneRefusedLinesSaid) {
    std::vector<std::string> st = lines_of(shared_dir() + "/catalogues/star.cat", 3);
    ASSERT_EQ(st.size(), 3u);
    const std::string bad = "2000 25 45 8.9 -16 42 58.0 -3.8 -122.3 0 0.379 -1.44 badRA";
    const std::string cat = st[0] + "\n" + bad + "\n" + st[1] + "\n" + st[2] + "\n";
    const std::vector<std::pair<std::string, std::string>> files = {{"s.cat", cat}};
    RunResult all = run_args({"--star", "all", "--catalogue", "s.cat", "--start", "2026-12-25T20:00",
                              "--count", "2", "--columns",
                              std::string("line,name,") + COLS + ",status"},
                             files);
    // One refused entry turns the status into 3 although the other rows are still written; the
    // runs of a single good star below must end with 0.
    ASSERT_EQ(all.status, 3) << all.err;
    std::vector<std::string> got = rows(all.out);
    ASSERT_EQ(got.size(), 1u + 2 * 4) << all.out;  // header, then entries of each date
    for (int d = 0; d < 2; d++) {
        for (int line = 1; line <= 4; line++) {
            // Rows are grouped by date and then by catalogue line, after one header: for d = 1 and
            // line = 3 the index is 1 + 4 + 2 = 7.
            std::vector<std::string> f = split_fields(got[1 + 4 * d + (line - 1)], ',');
            ASSERT_EQ(f.size(), 9u);
            EXPECT_EQ(f[0], std::to_string(line));
            if (line == 2) {
                EXPECT_EQ(f[1], "");
                EXPECT_NE(f[8].find("Line 2 of s.cat: field 2 (25) is out of range"),
                          std::string::npos) << f[8];
                for (int k = 2; k < 8; k++) EXPECT_EQ(f[k], "") << k;
                continue;
            }
            EXPECT_EQ(f[8], "ok");
            // The star is picked by its line number in the same file, refused line included, so
            // the number means the same entry in both runs.
            RunResult one = run_args({"--star", std::to_string(line), "--catalogue", "s.cat",
                                      "--start", "2026-12-25T20:00", "--count", "2", "--format",
                                      "csv", "--columns", COLS},
                                     files);
            ASSERT_EQ(one.status, 0) << one.err;
            std::vector<std::string> r = rows(one.out);
            ASSERT_EQ(r.size(), 3u);
            // Fields 2 to 7 are joined again with commas to rebuild the row of the single run,
            // whose columns are just COLS. Comparing text rather than numbers demands the same
            // digits. r[0] is the header, so date d is at r[1 + d].
            std::string mine = f[2];
            for (int k = 3; k < 8; k++) mine += "," + f[k];
            EXPECT_EQ(mine, r[1 + d]) << "line " << line << " date " << d;
        }
    }
}

// An entry named Earth is refused and changes no other body's place.
TEST(CatalogueRun, AnEarthEntryIsRefusedAndChangesNothing) {
    std::vector<std::string> ob = lines_of(shared_dir() + "/catalogues/orbit.cat", 4);
    ASSERT_EQ(ob.size(), 4u);
    const std::string earth =
        "2451545.0 0.0 0.0 102.9 1.3 0.9856\n0.2 100.0 2451545.0 0.0 0.0 Earth\n";
    // An orbit entry takes two lines, so the four lines read are two bodies. The Earth entry is
    // put between them, to show that the body before it and the one after it both keep their rows.
    const std::string plain = ob[0] + "\n" + ob[1] + "\n" + ob[2] + "\n" + ob[3] + "\n";
    const std::string with = ob[0] + "\n" + ob[1] + "\n" + earth + ob[2] + "\n" + ob[3] + "\n";
    auto run = [&](const std::string &cat) {
        return run_args({"--orbit", "all", "--catalogue", "o.cat", "--start", "2026-12-25",
                         "--columns", std::string("name,") + COLS + ",status"},
                        {{"o.cat", cat}});
    };
    RunResult a = run(plain), b = run(with);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 3) << b.err;
    std::vector<std::string> ra = rows(a.out), rb = rows(b.out);
    // Header plus two bodies here; the other run has one more row, the refusal at rb[2], which
    // moves the second body from index 2 to 3.
    ASSERT_EQ(ra.size(), 3u);
    ASSERT_EQ(rb.size(), 4u);
    EXPECT_EQ(rb[1], ra[1]);
    EXPECT_NE(rb[2].find("Earth's orbit"), std::string::npos) << rb[2];
    EXPECT_EQ(rb[3], ra[2]);
}

TEST(CatalogueRun, OutputIndependentOfThreads) {
    std::string cat;
    std::vector<std::string> st = lines_of(shared_dir() + "/catalogues/star.cat", 58);
    while (!st.empty() && st.back()[0] == '-') st.pop_back();  // the end marker
    // Four copies of the stars give the threads more entries to share out.
    for (int rep = 0; rep < 4; rep++)
        for (auto &l : st) cat += l + "\n";
    std::string first;
    // The run with one thread comes first and becomes the reference for the others.
    for (const char *n : {"1", "2", "3", "7"}) {
        RunResult r = run_args({"--star", "all", "--catalogue", "s.cat", "--start", "2026-12-25",
                                "--count", "2", "--threads", n, "--format", "json"},
                               {{"s.cat", cat}});
        ASSERT_EQ(r.status, 0) << r.err;
        // Expects one line of JSON for each entry and date: two dates, four copies, st.size()
        // stars.
        EXPECT_EQ(count_of(r.out, "\n"), 2 * 4 * (int)st.size());
        if (first.empty())
            first = r.out;
        else
            EXPECT_EQ(r.out, first) << "--threads " << n;
    }
}

TEST(CatalogueRun, UsageErrors) {
    // Each list needs at least two arguments, because the failure message below prints args[0] and
    // args[1].
    const std::vector<std::vector<std::string>> cases = {
        {"--star", "all", "--start", "2026-12-25", "--events"},
        {"--star", "all", "--start", "2026-12-25", "--format", "report"},
        {"--threads", "2", "--format", "csv"},
        {"--object", "sun", "--start", "2026-12-25", "--format", "csv", "--columns", "jd,name"},
        {"--star", "all", "--start", "2026-12-25", "--threads", "0"},
        {"--orbit", "some", "--start", "2026-12-25"},
    };
    for (const auto &args : cases) {
        RunResult r = run_args(args, {});
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1] << ": " << r.err;
        // A usage error must leave standard output empty, so no partial table comes before the
        // message.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
