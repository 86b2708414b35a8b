// The program's planet and Sun reports and their answer-file records, run
// end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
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
#include "support/harness.h"

namespace {

// Date entry, interval, count and object number for one tabulation.
std::string one_date(const char *ymd_hms, int obj) {
    // The date string has to end in a newline, or its last field would run into the interval. With
    // the Mars date of the first test the result ends "3\n6\n0\n1\n1\n4\n".
    return std::string(ymd_hms) + "1\n1\n" + std::to_string(obj) + "\n";
}

// The report of the object whose heading begins at `from`, up to the next
// date entry.
std::string section(const std::string &out, size_t from) {
    // The last report has no later prompt, so it runs to the end of the output. Callers assert
    // that the heading was found first, since substr throws when given npos.
    size_t end = out.find("Enter starting date", from);
    return out.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Checks that every label occurs, in this order.
void expect_in_order(const std::string &text, const std::vector<std::string> &labels) {
    size_t at = 0;
    for (const std::string &l : labels) {
        size_t k = text.find(l, at);
        // A failed assertion returns from this helper only; the calling test carries on with its
        // next check.
        ASSERT_NE(k, std::string::npos) << "missing or out of order: \"" << l
                                        << "\" in\n" << text;
        // Resuming after the whole match lets a repeated label such as "Dec. " count as a new
        // occurrence each time. It also consumes a newline that ends a label, so the label after "
        // deg\n" has to be given without a leading one.
        at = k + l.size();
    }
}

}  // namespace

TEST(ReportE2E, PlanetAndSunReportsInOrder) {
    RunSetup s;
    s.ini = default_ini();
    const char *date = "2024\n3\n20\n3\n6\n0\n";
    // Mars (4) is reduced before the Sun (0), so the answer records come in that order; -1 ends
    // the dialogue.
    s.input = one_date(date, 4) + one_date(date, 0) + "-1\n";
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0);

    size_t mars = r.out.find("\n                  Mars");
    size_t sun = r.out.find("\n                   The Sun\n");
    ASSERT_NE(mars, std::string::npos);
    ASSERT_NE(sun, std::string::npos);

    std::string pl = section(r.out, mars);
    expect_in_order(pl, {"\nJD 2460389.63,  ", "\necliptic long", " lat", " rad ",
                         "\nlight time ", "m,  aberration dRA ", "s dDec ",
                         "\ntrue geocentric distance ", " au    equatorial diameter ",
                         "\"\napprox. visual magnitude ", ", phase ",
                         "\nAstrometric J2000.0:  R.A. ", "Dec. ",
                         "\nAstrometric B1950.0:  R.A. ", "Dec. ",
                         "\nelongation from sun ", " degrees, light defl. dRA ",
                         "\nannual aberration dRA ", "\nnutation dRA ",
                         ".    Apparent:  R.A. ", "Dec. ",
                         "\nLocal apparent sidereal time "});
    // The constellation opens the line of the apparent place.
    EXPECT_TRUE(std::regex_search(pl, std::regex("\nAqr Aquarii\\.    Apparent:  R\\.A\\. ")))
        << pl;

    std::string su = section(r.out, sun);
    expect_in_order(su, {"\necliptic long", " rad ", "\nlight time ",
                         "m,  aberration dRA ", "\nannual aberration dRA ",
                         "\nnutation dRA ", "\n    Apparent:  R.A. ",
                         "\nApparent longitude ", " deg\n",
                         "Local apparent sidereal time "});
    // The Sun's report has neither the light deflection nor the astrometric places that the
    // planet's report must show.
    EXPECT_EQ(su.find("light defl."), std::string::npos);
    EXPECT_EQ(su.find("Astrometric"), std::string::npos);

    // One record per date: JD, light-time distance, RA, Dec.
    auto rec = parse_ans(r.ans);
    ASSERT_EQ(rec.size(), 2u);
    for (auto &row : rec) {
        ASSERT_EQ(row.size(), 4u);
        // 3h 6m is 3.1/24 = 0.1291667 of a day, added to 2460389.5 at 0h; the report heading
        // rounds the sum to 2460389.63.
        EXPECT_NEAR(row[0], 2460389.6291667, 1e-7);
    }
    EXPECT_NEAR(rec[1][1], 0.9961, 0.0005);  // the Sun in March
    EXPECT_GT(rec[0][1], 1.0);
}

TEST(ReportE2E, AnswerFileMatchesSkyfieldForEveryBody) {
    // The first date of the oracle's table: TDT 2437497.59375,
    // 1961 July 17 2h 15m.
    std::map<int, std::vector<double>> want;
    std::ifstream f(source_dir() + "/tests/reduction/data/apparent_places.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        int obj;
        double tdt, v[7];
        ss >> obj >> tdt;
        for (double &x : v) ss >> x;
        // Keeps the rows of this one date and, of their seven values, the last three: right
        // ascension, declination and distance.
        if (std::fabs(tdt - 2437497.59375) < 1e-6)
            want[obj] = {v[4], v[5], v[6]};
    }
    ASSERT_EQ(want.size(), 9u);

    RunSetup s;
    s.ini = default_ini();
    // The map iterates in ascending object number, both here and in the comparison below, so the
    // n-th record belongs to the n-th key.
    for (auto &kv : want) s.input += one_date("1961\n7\n17\n2\n15\n0\n", kv.first);
    s.input += "-1\n";
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0);
    auto rec = parse_ans(r.ans);
    ASSERT_EQ(rec.size(), 9u);
    size_t i = 0;
    for (auto &kv : want) {
        const std::vector<double> &row = rec[i++];
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE("object " + std::to_string(kv.first));
        EXPECT_NEAR(row[0], 2437497.59375, 1e-7);
        // The cosine of the declination turns the difference in right ascension into an angle on
        // the sky, and RTS turns radians into arcseconds.
        double dra = (row[2] - kv.second[0]) * std::cos(kv.second[1]) * RTS;
        EXPECT_LT(std::fabs(dra), 0.05);
        EXPECT_LT(std::fabs((row[3] - kv.second[1]) * RTS), 0.05);
        // For the Sun (0) only the date and the two angles are compared. For the others 5e-7 AU
        // allows about 75 km.
        if (kv.first != 0) {
            EXPECT_NEAR(row[1], kv.second[2], 5e-7);
        }
    }
}

TEST(ReportE2E, KeplerianOrbitsMatchMarsAtTheEpochOfTheirElements) {
    // The test orbit carries Mars's elements of 1987 January 5.0; solved on
    // its own it must land where the ephemeris puts Mars that day, and so
    // must a catalogue orbit with the same elements.
    RunSetup s;
    s.ini = default_ini();
    // The elements' epoch, 2446800.5, is 0h on 1987 January 5, the date entered below.
    s.files.push_back({"orbit.cat",
                       "2446800.5 1.8498 49.457 286.343 1.52371 0.524023\n"
                       "0.093472 53.1893 2446800.5 -1.52 4.68 Mars1987\n"});
    const char *date = "1987\n1\n5\n0\n0\n0\n";
    // Object 99 also reads a catalogue name and an entry number, here the first entry of
    // orbit.cat. The records come out as test orbit, Mars, catalogue orbit.
    s.input = one_date(date, 10) + one_date(date, 4) + one_date(date, 99) +
              "orbit.cat\n1\n-1\n";
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0);
    for (const char *head : {"\n                  Test", "\n                  Mars1987"}) {
        size_t t = r.out.find(head);
        ASSERT_NE(t, std::string::npos) << head << "\n" << r.out;
        expect_in_order(section(r.out, t),
                        {"\necliptic long", "\nlight time ", "\ntrue geocentric distance ",
                         "\nAstrometric J2000.0:", "\nAstrometric B1950.0:",
                         "\nelongation from sun ", "\nannual aberration", "\nnutation",
                         "Psc Piscium.    Apparent:", "Local apparent sidereal time "});
    }
    auto rec = parse_ans(r.ans);
    ASSERT_EQ(rec.size(), 3u);
    // Both orbits are held against record 1, the ephemeris Mars.
    for (size_t k : {0u, 2u}) {
        ASSERT_EQ(rec[k].size(), 4u);
        ASSERT_EQ(rec[1].size(), 4u);
        EXPECT_NEAR(rec[k][1], rec[1][1], 1e-5);  // light-time distance, AU
        // Without the cosine of the declination this bound is slightly stricter than one arcsecond
        // on the sky.
        EXPECT_LT(std::fabs(rec[k][2] - rec[1][2]) * RTS, 1.0);
        EXPECT_LT(std::fabs(rec[k][3] - rec[1][3]) * RTS, 1.0);
    }
}
