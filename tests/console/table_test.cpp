// Tables: CSV and JSON Lines read back by Python's csv and json modules,
// column selection, ISO 8601 times against published dates and Python's
// datetime, and the all-or-nothing output file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/table.h"

namespace {

// Tests that need Python skip when this path is not executable, so a machine without it reports
// skips and not failures.
const char PY[] = "/usr/bin/python3";

// Owns a scratch directory for the length of a scope, so it goes away even when an ASSERT leaves
// the test early. path stays empty if mkdtemp fails, and the destructor then has nothing to
// remove. Pass it by reference, as python() does: the destructor of a copy would remove the
// directory under the original.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char t[] = "/tmp/orl-table-XXXXXX";
        if (mkdtemp(t)) path = t;
    }
    ~TempDir() {
        if (path.empty()) return;
        // Recursive, because a test may leave a check script, tables or even a subdirectory
        // inside.
        std::string cmd = "rm -rf '" + path + "'";
        if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", path.c_str());
    }
    std::string file(const char *name) const { return path + "/" + name; }
    // Names in the directory, sorted, without . and ..
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        DIR *d = opendir(path.c_str());
        // A directory that cannot be opened gives the same empty list as one with nothing in it.
        if (!d) return v;
        while (struct dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) v.push_back(e->d_name);
        closedir(d);
        // readdir returns names in no fixed order; sorting lets tests compare with a literal list.
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Reads the file as raw bytes, so CR LF line ends survive for exact comparison. A file that cannot
// be opened reads as the empty string; use access() or names() to tell whether it exists.
std::string slurp(const std::string &path) {
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// Returns void because ASSERT_NE needs that. A failed open ends only this function: the failure is
// recorded and the caller goes on.
void spit(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Runs a Python script with one argument under /usr/bin/python3 and
// returns what it printed; *ok is false when it failed.
std::string python(const TempDir &dir, const char *script, const std::string &arg, bool *ok) {
    // The script shares the directory with the data under a fixed name. A second call overwrites
    // it, and a test must not name its own file check.py.
    std::string sp = dir.file("check.py");
    spit(sp, script);
    // Single quotes keep an empty argument as an argument, but mean that arg itself must hold no
    // single quote. Standard error joins the output so that a Python traceback shows in the test's
    // failure message.
    std::string cmd = std::string(PY) + " '" + sp + "' '" + arg + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) {
        *ok = false;
        return out;
    }
    // The pipe is read to its end before pclose waits for the child; otherwise a script with much
    // output could be cut off while writing. A failed assert in a script makes Python exit with 1,
    // which turns *ok false.
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *ok = pclose(p) == 0;
    return out;
}

// Keeps empty pieces: n separators give n + 1 strings. "a\nb\n" becomes "a", "b" and "", which is
// why the tests below count one more line than was printed.
std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> v;
    size_t b = 0;
    for (;;) {
        size_t e = s.find(sep, b);
        v.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) return v;
        b = e + 1;
    }
}

// Undoes the hex that the Python scripts print. Cells travel as hex so that a line end or a bar
// inside a value cannot be mistaken for the separators given to split(): "4d61" comes back as
// "Ma". An odd digit at the end is dropped.
std::string unhex(const std::string &h) {
    std::string s;
    for (size_t i = 0; i + 1 < h.size(); i += 2) s += (char)strtol(h.substr(i, 2).c_str(), nullptr, 16);
    return s;
}

// The identity selection: position c in the output is column c, so the tests can use one index for
// the cell, for colname() and for expect().
std::vector<int> allcols() {
    std::vector<int> c(NCOLS);
    for (int i = 0; i < NCOLS; i++) c[i] = i;
    return c;
}

// Strings that need care in CSV or JSON, as the object's name.
const char *const awkward[] = {
    "Mars",
    "a,b",
    "say \"hi\"",
    "two\nlines",
    "cr\rhere",
    "tab\there",
    "back\\slash",
    "ctrl\x01\x1f",
    ("Ma\xc3\xb1" "ana \xe2\x98\x89"),  // UTF-8: n with tilde, the Sun's symbol
    "",
};

// A full row with values of every kind; missing ones where the report
// has none for a star.
tabrow samplerow(const char *name) {
    tabrow r;
    // Clears first, so that fields not set below, such as phase, set or status, count as missing
    // and do not hold stray bytes.
    clearrow(&r);
    setnum(&r.jd, 2461398.3333333);
    // Made from the Julian date stored just above, so the two have to stay in this order.
    isotime(r.jd.x, r.time, sizeof r.time);
    setstr(r.scale, sizeof r.scale, "tt");
    // Copied with snprintf because setstr trims blanks, and the name has to arrive byte for byte.
    snprintf(r.object, sizeof r.object, "%s", name);
    setnum(&r.j2000_ra, 160.99209583);
    setnum(&r.j2000_dec, 11.27226667);
    setnum(&r.app_ra, 161.35241667);
    setnum(&r.app_dec, -0.0000000001);  // rounds to zero
    setnum(&r.distance, 0.002385915);
    setnum(&r.elongation, 113.39);
    setnum(&r.magnitude, -0.4);
    setnum(&r.illuminated, 0.918);
    setstr(r.constellation, sizeof r.constellation, "Leo");
    setnum(&r.lst, 21.416352222);
    setnum(&r.topo_ra, NAN);  // not finite: written as missing
    setnum(&r.topo_dec, INFINITY);
    setnum(&r.altitude, -33.597);
    setnum(&r.azimuth, 336.112);
    isotime(2461398.89015, r.transit, sizeof r.transit);
    isotime(2461398.60996, r.rise, sizeof r.rise);
    // Goes with r.set, which is left empty: a transit and a rise, but no setting.
    r.events = EV_NO_SET;
    setnum(&r.diameter, 1951.25);
    setnum(&r.pole_pa, 359.9999);
    setnum(&r.lib_lon, -1.2345);
    setstr(r.libsrc, sizeof r.libsrc, "file");
    // Needs nine decimals in the table: rounded to eight, 4830.417079492551 would be off by about
    // 2.6e-9, more than the 1e-9 the readers allow.
    setnum(&r.psi, 4830.417079492551);
    setnum(&r.theta_rate, -6.8226797088716043e-05);
    setstr(r.chain, sizeof r.chain, "iau2006");
    return r;
}

// Expected text of column c of row r, as a reader gets it back: the
// number (to be compared with tolerance) or the string; "" when missing.
struct Cell {
    // Looked at before the other members: a missing cell is an empty CSV field or a JSON null
    // whatever its type, and x may then be NaN.
    bool missing;
    // Chooses between x, compared with a tolerance, and s, compared exactly.
    bool number;
    double x;
    std::string s;
};

// Works from the column's name and not its position, independently of the writer's own table. A
// column added to the program has to be added here too, or the lookup falls through to
// ADD_FAILURE.
Cell expect(const tabrow &r, int c) {
    std::string n = colname(c);
    // f turns the stored unit into the column's. Right ascension is stored in degrees, so an hour
    // column takes 1/15: 161.35241667 degrees gives 10.756827778 h. A NaN or infinity counts as
    // missing even when has is set.
    auto num = [](const tabnum &t, double f) {
        Cell e{!t.has || !std::isfinite(t.x), true, t.x * f, ""};
        return e;
    };
    // An empty string is a missing value, so the empty name in awkward is expected as null in
    // JSON, not as "".
    auto str = [](const char *s) {
        Cell e{s[0] == '\0', false, 0.0, s};
        return e;
    };
    if (n == "jd") return num(r.jd, 1);
    if (n == "time") return str(r.time);
    if (n == "scale") return str(r.scale);
    if (n == "object") return str(r.object);
    if (n == "j2000_ra_deg") return num(r.j2000_ra, 1);
    if (n == "j2000_ra_h") return num(r.j2000_ra, 1 / 15.0);
    if (n == "j2000_dec_deg") return num(r.j2000_dec, 1);
    if (n == "app_ra_deg") return num(r.app_ra, 1);
    if (n == "app_ra_h") return num(r.app_ra, 1 / 15.0);
    if (n == "app_dec_deg") return num(r.app_dec, 1);
    if (n == "distance_au") return num(r.distance, 1);
    if (n == "ecl_lon_deg") return num(r.ecl_lon, 1);
    if (n == "ecl_lat_deg") return num(r.ecl_lat, 1);
    if (n == "elongation_deg") return num(r.elongation, 1);
    if (n == "magnitude") return num(r.magnitude, 1);
    if (n == "illuminated") return num(r.illuminated, 1);
    if (n == "constellation") return str(r.constellation);
    if (n == "lst_h") return num(r.lst, 1);
    if (n == "topo_ra_deg") return num(r.topo_ra, 1);
    if (n == "topo_ra_h") return num(r.topo_ra, 1 / 15.0);
    if (n == "topo_dec_deg") return num(r.topo_dec, 1);
    if (n == "altitude_deg") return num(r.altitude, 1);
    if (n == "azimuth_deg") return num(r.azimuth, 1);
    if (n == "transit_ut") return str(r.transit);
    if (n == "rise_ut") return str(r.rise);
    if (n == "set_ut") return str(r.set);
    if (n == "events") {
        // evname returns null for a state without a name; the empty string then marks the cell as
        // missing.
        const char *e = evname(r.events);
        return str(e ? e : "");
    }
    // The numeric columns written in the unit they are stored in, each paired with a pointer to
    // its member, so the loop below can read any of them with a factor of 1.
    const struct {
        const char *name;
        const tabnum tabrow::*field;
    } phys[] = {
        {"angular_diameter_arcsec", &tabrow::diameter}, {"phase_angle_deg", &tabrow::phase},
        {"bright_limb_pa_deg", &tabrow::limb_pa},       {"pole_pa_deg", &tabrow::pole_pa},
        {"sub_observer_lon_deg", &tabrow::obs_lon},     {"sub_observer_lat_deg", &tabrow::obs_lat},
        {"sub_solar_lon_deg", &tabrow::sun_lon},        {"sub_solar_lat_deg", &tabrow::sun_lat},
        {"cm_system_i_deg", &tabrow::cm1},              {"cm_system_ii_deg", &tabrow::cm2},
        {"ring_tilt_earth_deg", &tabrow::ring_earth},   {"ring_tilt_sun_deg", &tabrow::ring_sun},
        {"libration_lon_deg", &tabrow::lib_lon},        {"libration_lat_deg", &tabrow::lib_lat},
        {"colongitude_deg", &tabrow::colongitude},      {"topo_libration_lon_deg", &tabrow::topo_lib_lon},
        {"topo_libration_lat_deg", &tabrow::topo_lib_lat}, {"topo_pole_pa_deg", &tabrow::topo_pole_pa},
        {"phi", &tabrow::phi},                          {"theta", &tabrow::theta},
        {"psi", &tabrow::psi},                          {"phi_rate", &tabrow::phi_rate},
        {"theta_rate", &tabrow::theta_rate},            {"psi_rate", &tabrow::psi_rate},
    };
    for (const auto &p : phys)
        if (n == p.name) return num(r.*p.field, 1);
    if (n == "libration_source") return str(r.libsrc);
    if (n == "chain") return str(r.chain);
    if (n == "name") return str(r.name);
    if (n == "line") return num(r.line, 1);
    if (n == "status") return str(r.status);
    ADD_FAILURE() << "column " << n << " has no expectation";
    // Reached after the failure is recorded, just to give the caller a value.
    return str("");
}

// strict=True makes the reader raise an error on bad quoting instead of guessing. newline=''
// leaves CR and LF inside quoted fields alone, and surrogateescape carries bytes that are not
// UTF-8 through to the hex unchanged. Prints one line per record, its cells joined by bars.
const char csvscript[] = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:
    for row in csv.reader(f, strict=True):
        print('|'.join(x.encode('utf-8', 'surrogateescape').hex() for x in row))
)";

// Prints key=null, key=S with the string in hex, or key=N with the number, so the C++ side can
// check the JSON type as well as the value. Key order is kept. The bool test is needed because
// Python counts True and False as int. Decoding is strict, so one byte that is not UTF-8 fails the
// script.
const char jsonscript[] = R"(
import json, sys
with open(sys.argv[1], 'rb') as f:
    data = f.read()
assert data.endswith(b'\n')
for line in data.decode('utf-8').split('\n')[:-1]:
    obj = json.loads(line)
    assert isinstance(obj, dict)
    cells = []
    for k, v in obj.items():
        if v is None:
            cells.append(k + '=null')
        elif isinstance(v, str):
            cells.append(k + '=S' + v.encode('utf-8').hex())
        else:
            assert isinstance(v, (int, float)) and not isinstance(v, bool)
            cells.append(k + '=N' + repr(float(v)))
    print('|'.join(cells))
)";

TEST(Table, CsvReadBackByPython) {
    if (access(PY, X_OK) != 0) GTEST_SKIP() << PY << " is not there";
    TempDir dir;
    std::string path = dir.file("t.csv");
    std::vector<int> cols = allcols();
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(writehead(f, FMT_CSV, cols.data(), NCOLS), 0);
    std::vector<tabrow> rows;
    for (const char *name : awkward) rows.push_back(samplerow(name));
    rows.push_back(tabrow());
    // The new element is cleared in place.
    clearrow(&rows.back());  // everything missing
    for (const tabrow &r : rows) ASSERT_EQ(writerow(f, FMT_CSV, &r, cols.data(), NCOLS), 0);
    // Closing flushes the buffered rows; Python opens the file by name and would otherwise see a
    // short table.
    fclose(f);

    bool ok;
    std::string out = python(dir, csvscript, path, &ok);
    ASSERT_TRUE(ok) << out;
    std::vector<std::string> lines = split(out, '\n');
    // Ten awkward names and the cleared row make 11 rows, so 13 pieces are expected. A line end
    // inside a name does not add to them, since it is printed as hex.
    ASSERT_EQ(lines.size(), rows.size() + 2) << out;  // header, rows, final empty
    std::vector<std::string> head = split(lines[0], '|');
    ASSERT_EQ((int)head.size(), NCOLS);
    for (int c = 0; c < NCOLS; c++) EXPECT_EQ(unhex(head[c]), colname(c));
    for (size_t i = 0; i < rows.size(); i++) {
        std::vector<std::string> got = split(lines[i + 1], '|');
        ASSERT_EQ((int)got.size(), NCOLS) << "row " << i;
        for (int c = 0; c < NCOLS; c++) {
            Cell e = expect(rows[i], c);
            std::string g = unhex(got[c]);
            if (e.missing) {
                EXPECT_EQ(g, "") << colname(c) << " row " << i;
            } else if (e.number) {
                // end has to reach the end of the field, so a unit or other text after the number
                // fails. The test for an empty field is separate because strtod also stops at the
                // terminator there.
                char *end;
                double x = strtod(g.c_str(), &end);
                EXPECT_TRUE(*end == '\0' && !g.empty()) << colname(c) << ": " << g;
                // Wide enough for values cut to their printed decimals: app_dec, stored as -1e-10,
                // comes back as 0 and passes.
                EXPECT_NEAR(x, e.x, 1e-9) << colname(c);
            } else {
                EXPECT_EQ(g, e.s) << colname(c) << " row " << i;
            }
        }
    }
}

TEST(Table, JsonLinesReadBackByPython) {
    if (access(PY, X_OK) != 0) GTEST_SKIP() << PY << " is not there";
    TempDir dir;
    std::string path = dir.file("t.json");
    std::vector<int> cols = allcols();
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(writehead(f, FMT_JSON, cols.data(), NCOLS), 0);  // JSON Lines: no header
    std::vector<tabrow> rows;
    for (const char *name : awkward) rows.push_back(samplerow(name));
    rows.push_back(tabrow());
    // The row with every value missing, which must still give an object with all its keys, each
    // null.
    clearrow(&rows.back());
    for (const tabrow &r : rows) ASSERT_EQ(writerow(f, FMT_JSON, &r, cols.data(), NCOLS), 0);
    fclose(f);

    bool ok;
    std::string out = python(dir, jsonscript, path, &ok);
    ASSERT_TRUE(ok) << out;
    std::vector<std::string> lines = split(out, '\n');
    // With no header, line i is row i; the extra piece is the empty one after the last line end.
    ASSERT_EQ(lines.size(), rows.size() + 1) << out;
    for (size_t i = 0; i < rows.size(); i++) {
        std::vector<std::string> got = split(lines[i], '|');
        ASSERT_EQ((int)got.size(), NCOLS) << "row " << i;
        for (int c = 0; c < NCOLS; c++) {
            Cell e = expect(rows[i], c);
            std::string key = std::string(colname(c)) + "=";
            // An ASSERT, because the substr below throws if the cell is shorter than its key.
            ASSERT_EQ(got[c].compare(0, key.size(), key), 0) << got[c];  // keys in column order
            std::string g = got[c].substr(key.size());
            if (e.missing) {
                EXPECT_EQ(g, "null") << colname(c);
            } else if (e.number) {
                // A number written inside quotes would come back tagged S and stop here, before
                // its value is compared.
                ASSERT_EQ(g[0], 'N') << colname(c);
                EXPECT_NEAR(strtod(g.c_str() + 1, nullptr), e.x,
                            1e-9)
                    << colname(c);
            } else {
                ASSERT_EQ(g[0], 'S') << colname(c);
                EXPECT_EQ(unhex(g.substr(1)), e.s) << colname(c);
            }
        }
    }
}

// Bytes that are not UTF-8 cannot stand in JSON: they become U+FFFD.  CSV
// passes them on as they are.
TEST(Table, BytesThatAreNotUtf8) {
    if (access(PY, X_OK) != 0) GTEST_SKIP() << PY << " is not there";
    TempDir dir;
    const char *bad = "x\xff" "y\xc3" "z\xed\xa0\x80";  // stray, cut short, a surrogate
    tabrow r;
    clearrow(&r);
    snprintf(r.object, sizeof r.object, "%s", bad);
    // One index serves as a column list of length 1 through its address.
    int col = colindex("object");
    std::string jp = dir.file("t.json"), cp = dir.file("t.csv");
    FILE *f = fopen(jp.c_str(), "wb");
    ASSERT_EQ(writerow(f, FMT_JSON, &r, &col, 1), 0);
    fclose(f);
    f = fopen(cp.c_str(), "wb");
    ASSERT_EQ(writerow(f, FMT_CSV, &r, &col, 1), 0);
    fclose(f);
    bool ok;
    // No header was written to either file, so the first line printed is the record itself.
    std::string out = python(dir, jsonscript, jp, &ok);
    ASSERT_TRUE(ok) << out;
    // The stray ff and the cut-short c3 become one U+FFFD each, while the surrogate ed a0 80
    // becomes three, one for each byte. The letters between them survive.
    EXPECT_EQ(unhex(split(out, '\n')[0].substr(strlen("object=S"))),
              "x\xef\xbf\xbdy\xef\xbf\xbdz\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    out = python(dir, csvscript, cp, &ok);
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(unhex(split(out, '\n')[0]), bad);
}

// A field holding a double quote, a comma or a line end is enclosed in double
// quotes, each quote inside doubled (RFC 4180, 2.6 and 2.7); others are
// written as they are.  The bytes themselves are compared: a lenient reader
// would accept a bare quote.
TEST(Table, CsvFieldsAsRfc4180Writes) {
    struct {
        const char *field, *bytes;
    } cases[] = {
        {"Mars", "Mars"},
        {"Barnard's Star", "Barnard's Star"},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"12\" telescope", "\"12\"\" telescope\""},
        {"a,b", "\"a,b\""},
        {"line\nend", "\"line\nend\""},
        {"line\r", "\"line\r\""},
        {" padded ", " padded "},
    };
    // A single column, so the output holds no commas but those of the field itself.
    int col = colindex("object");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        tabrow r;
        clearrow(&r);
        snprintf(r.object, sizeof r.object, "%s", c.field);
        char *buf = nullptr;
        size_t len = 0;
        // The stream allocates buf and keeps it and len current only at a flush or close. They are
        // therefore read after fclose, and buf is freed by the test.
        FILE *f = open_memstream(&buf, &len);
        ASSERT_EQ(writerow(f, FMT_CSV, &r, &col, 1), 0);
        fclose(f);
        // The record ends in CR LF, outside any quotes. A field of one quote becomes four: the
        // enclosing pair and the inner quote doubled.
        EXPECT_EQ(std::string(buf, len), std::string(c.bytes) + "\r\n");
        free(buf);
    }
}

// Text that is not UTF-8 never reaches a JSON line: Python's strict decoder
// reads every line, and what it reads is Python's own decoding of the bytes
// with errors replaced (each run of U+FFFD taken as one, as decoders may
// replace an ill-formed sequence as a whole or byte by byte).  Overlong
// forms, surrogates, code points beyond U+10FFFF, stray and missing
// continuation bytes are ill-formed; the extreme well-formed ones are kept.
TEST(Table, JsonHoldsOnlyUtf8) {
    if (access(PY, X_OK) != 0) GTEST_SKIP() << PY << " is not there";
    // Letters that are hex digits appear as escapes, \x41 or \x62, because a plain A or b after an
    // escape would be read as part of it. No text may hold a zero byte: both the copy into the row
    // and the hex loop stop there.
    const char *const texts[] = {
        "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xe0\x9f\xbf", "\xf0\x80\x80\xaf", "\xf0\x8f\xbf\xbf",
        "\xed\xa0\x80", "\xed\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xf7\xbf\xbf\xbf",
        "\xf8\x88\x80\x80\x80", "\xfe", "\xff", "\x80", "a\xbf\x62", "\xe2\x82x", "\xf0\x9f\x98x",
        "x\xe2\x82", "\xe2\x82\x41", "\xf0\x9f\x98\x41", "\xf0\x9f\x41\x80",
        "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xbf\xbf",
        "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf", "\xe2\x82\xac 5", "\xf0\x9f\x98\x80",
        "Troms\xc3\xb8 \xff\xe2\x82\xac\xc3",
    };
    TempDir dir;
    // Two files in step: line n of t.hex is the hex of the text whose record is line n of t.json.
    std::string jp = dir.file("t.json"), hp = dir.file("t.hex");
    FILE *f = fopen(jp.c_str(), "wb");
    FILE *h = fopen(hp.c_str(), "w");
    ASSERT_TRUE(f && h);
    int col = colindex("object");
    for (const char *t : texts) {
        tabrow r;
        clearrow(&r);
        snprintf(r.object, sizeof r.object, "%s", t);
        ASSERT_EQ(writerow(f, FMT_JSON, &r, &col, 1), 0);
        // Read through unsigned char, since a negative char would be widened and print as ffffffff
        // and not ff.
        for (const unsigned char *u = (const unsigned char *)t; *u; u++) fprintf(h, "%02x", *u);
        fputc('\n', h);
    }
    fclose(f);
    fclose(h);
    const char script[] = R"(
import json, re, sys
lines = open(sys.argv[1][:-5] + '.json', 'rb').read().split(b'\n')
texts = open(sys.argv[1][:-5] + '.hex').read().split()
assert lines[-1] == b'' and len(lines) - 1 == len(texts), (len(lines), len(texts))
one = lambda s: re.sub('\ufffd+', '\ufffd', s)
for line, t in zip(lines, texts):
    got = json.loads(line.decode('utf-8'))['object']
    want = bytes.fromhex(t).decode('utf-8', 'replace')
    print('ok' if one(got) == one(want) else 'bad %s: %r, not %r' % (t, got, want))
)";
    bool ok;
    std::string out = python(dir, script, dir.file("t.json"), &ok);
    ASSERT_TRUE(ok) << out;
    // One "ok" per text, in order; any "bad" line makes the strings differ and is shown with the
    // bytes, the result and the wanted text.
    EXPECT_EQ(out, [&] {
        std::string all;
        for (size_t i = 0; i < sizeof texts / sizeof texts[0]; i++) all += "ok\n";
        return all;
    }()) << out;
}

// The text of numbers: fixed decimals, no unit, no minus sign on a zero,
// hours derived from the degrees.
TEST(Table, NumberText) {
    tabrow r = samplerow("Mars");
    // Each picks out a rule: one stored angle in degrees and in hours, a tiny negative that must
    // not print as "-0.00000000", a NaN, a state written as a word, and an empty time.
    const char *names[] = {"app_ra_deg", "app_ra_h", "app_dec_deg", "magnitude", "topo_ra_deg",
                           "jd", "events", "set_ut"};
    std::vector<int> cols;
    for (const char *n : names) cols.push_back(colindex(n));
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    ASSERT_EQ(writehead(f, FMT_CSV, cols.data(), (int)cols.size()), 0);
    ASSERT_EQ(writerow(f, FMT_CSV, &r, cols.data(), (int)cols.size()), 0);
    ASSERT_EQ(writerow(f, FMT_JSON, &r, cols.data(), (int)cols.size()), 0);
    fclose(f);
    // Header, CSV row and JSON row went into the same stream, so one comparison also covers the
    // line ends: CR LF for CSV, a bare LF for JSON. The stream keeps a zero byte after the data,
    // which lets buf be compared as a C string.
    EXPECT_STREQ(buf,
                 "app_ra_deg,app_ra_h,app_dec_deg,magnitude,topo_ra_deg,jd,events,set_ut\r\n"
                 "161.35241667,10.756827778,0.00000000,-0.40,,2461398.3333333,no_set,\r\n"
                 "{\"app_ra_deg\":161.35241667,\"app_ra_h\":10.756827778,\"app_dec_deg\":0.00000000,"
                 "\"magnitude\":-0.40,\"topo_ra_deg\":null,\"jd\":2461398.3333333,"
                 "\"events\":\"no_set\",\"set_ut\":null}\n");
    free(buf);
}

TEST(Table, PickColumns) {
    struct Case {
        const char *list;
        // 0 when the list is accepted, 2 when it is refused.
        int status;
        std::vector<std::string> names;  // picked, in order
        const char *msg;                 // part of the reason
    };
    const Case cases[] = {
        {"jd", 0, {"jd"}, ""},
        {"app_ra_h,jd,object", 0, {"app_ra_h", "jd", "object"}, ""},
        {" time , events\t", 0, {"time", "events"}, ""},
        {"jd,ra", 2, {}, "no column 'ra'; the columns are jd, time,"},
        {"JD", 2, {}, "no column 'JD'"},
        {"jd,,time", 2, {}, "empty"},
        {"jd,", 2, {}, "empty"},
        {"", 2, {}, "empty"},
        {"jd,time,jd", 2, {}, "column 'jd' is named twice"},
        {"a\nb", 2, {}, "no column 'a?b'"},
    };
    for (const Case &c : cases) {
        // NCOLS places are enough because a repeated name is refused. n starts at -1 so that a
        // call which leaves it unset fails the size check.
        int cols[NCOLS], n = -1;
        char err[1024] = "";
        EXPECT_EQ(pickcols(c.list, cols, &n, err, sizeof err), c.status) << c.list;
        // An empty msg is found in any text, so for accepted lists this puts no demand on err.
        EXPECT_NE(strstr(err, c.msg), nullptr) << c.list << ": " << err;
        // The reason has to stay on one line even when the list holds a line end, hence the '?'
        // expected for "a\nb".
        EXPECT_EQ(strchr(err, '\n'), nullptr) << err;
        if (c.status == 0) {
            ASSERT_EQ(n, (int)c.names.size()) << c.list;
            for (int i = 0; i < n; i++) EXPECT_EQ(colname(cols[i]), c.names[i]) << c.list;
        }
    }
    // Every column can be picked by its name.
    for (int c = 0; c < NCOLS; c++) EXPECT_EQ(colindex(colname(c)), c);
    // An index just past either end gives null, not a neighbour's name.
    EXPECT_EQ(colname(NCOLS), nullptr);
    EXPECT_EQ(colname(-1), nullptr);
}

// Published dates (Meeus, Astronomical Algorithms, chapter 7; the calendar
// reform of 1582) and the edges of the range.
TEST(Table, IsoTimeOfJulianDates) {
    struct Case {
        double jd;
        const char *iso;  // null: outside the range
    };
    // Tries both edges: -0.5 is accepted, while 21442328.5, the instant after the year 53994 ends,
    // is refused. Doubles near 2451545 lie about 0.04 ms apart, fine enough for 0.4 ms past noon
    // to round down to .000 and 0.6 ms to round up to .001.
    const Case cases[] = {
        {2451545.0, "2000-01-01T12:00:00.000"},
        {2436116.31, "1957-10-04T19:26:24.000"},
        // ISO 8601: proleptic Gregorian, astronomical years (erfa.jd2cal).
        {1842713.0, "0333-01-28T12:00:00.000"},
        {1507900.13, "-0584-05-22T15:07:12.000"},
        {2299160.5, "1582-10-15T00:00:00.000"},
        {2299159.5, "1582-10-14T00:00:00.000"},
        {1721423.5, "0000-12-30T00:00:00.000"},
        {1721058.5, "-0001-12-31T00:00:00.000"},  // 2 B.C.
        {1720692.5, "-0002-12-30T00:00:00.000"},
        {0.0, "-4713-11-24T12:00:00.000"},
        {-0.5, "-4713-11-24T00:00:00.000"},
        {2451544.5 - 1e-9, "2000-01-01T00:00:00.000"},  // rounds up across midnight
        {2451545.0 + 0.0004 / 86400.0, "2000-01-01T12:00:00.000"},
        {2451545.0 + 0.0006 / 86400.0, "2000-01-01T12:00:00.001"},
        {21442328.5 - 1.0 / 86400.0, "53994-12-31T23:59:59.000"},
        {21442328.5, nullptr},
        {-0.5 - 1e-6, nullptr},
        {NAN, nullptr},
    };
    for (const Case &c : cases) {
        // Starts as "x" so that the empty string after a refusal shows that isotime cleared the
        // buffer.
        char buf[32] = "x";
        int st = isotime(c.jd, buf, sizeof buf);
        if (c.iso) {
            EXPECT_EQ(st, 0) << c.jd;
            EXPECT_STREQ(buf, c.iso) << std::to_string(c.jd);
        } else {
            EXPECT_EQ(st, -1) << c.jd;
            EXPECT_STREQ(buf, "") << c.jd;
        }
    }
    // The text takes 23 characters and a terminator. A buffer too short for it is a failure with
    // an empty result, not a time cut short.
    char small[10];
    EXPECT_EQ(isotime(2451545.0, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

// Gregorian dates against Python's datetime: instants a quarter of a
// millisecond past a whole one, so that rounding is never in doubt.
TEST(Table, IsoTimeAgainstPythonDatetime) {
    if (access(PY, X_OK) != 0) GTEST_SKIP() << PY << " is not there";
    TempDir dir;
    // The seed is fixed, so a failing instant can be met again. The first four are chosen: both
    // ends of the span, the last millisecond of the first day, and 366 days on. JD 2299160.5 is
    // midnight at the start of base. Up to the year 9999 doubles lie at most 0.08 ms apart, so the
    // added quarter millisecond cannot drift to a rounding edge. repr prints enough digits for
    // strtod to recover the same double.
    const char script[] = R"(
import datetime, random, sys
random.seed(430)
base = datetime.datetime(1582, 10, 15)
last = datetime.datetime(9999, 12, 31, 23, 59, 59)
span = int((last - base).total_seconds() * 1000)
for i in range(400):
    ms = random.randrange(span) if i > 3 else [0, span, 86400000 - 1, 86400000 * 366][i]
    t = base + datetime.timedelta(milliseconds=ms)
    jd = 2299160.5 + (ms + 0.25) / 86400000.0
    print(repr(jd), t.strftime('%Y-%m-%dT%H:%M:%S.') + '%03d' % (t.microsecond // 1000))
)";
    bool ok;
    // The script takes no input; the argument is a filler.
    std::string out = python(dir, script, "", &ok);
    ASSERT_TRUE(ok) << out;
    int n = 0;
    for (const std::string &line : split(out, '\n')) {
        if (line.empty()) continue;
        std::vector<std::string> w = split(line, ' ');
        ASSERT_EQ(w.size(), 2u) << line;
        // datetime writes years below 1000 with fewer digits on some systems.
        std::string want = w[1];
        while (want.find('-') < 4) want = "0" + want;
        char buf[32];
        ASSERT_EQ(isotime(strtod(w[0].c_str(), nullptr), buf, sizeof buf), 0);
        EXPECT_EQ(buf, want) << w[0];
        n++;
    }
    // Catches a script that ends well but prints fewer lines than expected.
    EXPECT_EQ(n, 400);
}

TEST(Table, RowHelpers) {
    tabrow r;
    // Fills the row with a nonzero pattern, so that the checks pass through clearrow's work and
    // not through memory that was zero already. This needs tabrow to stay plain data.
    memset(&r, 0x5a, sizeof r);
    clearrow(&r);
    EXPECT_FALSE(r.jd.has);
    EXPECT_STREQ(r.object, "");
    EXPECT_EQ(r.events, EV_NONE);
    // Room for seven characters and the terminator: "alpha Canis Majoris" is cut to "alpha C".
    // Blanks at both ends go, and a null source gives an empty string.
    char s[8];
    setstr(s, sizeof s, "  Mars           ");
    EXPECT_STREQ(s, "Mars");
    setstr(s, sizeof s, "alpha Canis Majoris");
    EXPECT_STREQ(s, "alpha C");
    setstr(s, sizeof s, nullptr);
    EXPECT_STREQ(s, "");
    // Indexed by the state's number. The nulls at 0 and 7 cover the value without a name and one
    // past the last.
    const char *states[] = {nullptr, "normal", "circumpolar", "never_rises", "no_rise", "no_set",
                            "not_converged", nullptr};
    for (int e = 0; e < 8; e++) EXPECT_STREQ(evname(e), states[e]) << e;
}

// The output file.

TEST(AtomFile, CommitPutsTheWholeFileInPlace) {
    TempDir dir;
    std::string target = dir.file("moon.csv");
    // Fixes the mask so that the mode checked below does not depend on the caller's: 0666 less 022
    // is 0644. It stays in force until after the commit.
    mode_t old = umask(022);
    atomfile a;
    // The sequence the tests follow: open, write to a.f, then commit or abort. Until the commit
    // the text lives under a temporary name.
    ASSERT_EQ(atomopen(&a, target.c_str()), 0);
    EXPECT_EQ(access(target.c_str(), F_OK), -1);  // nothing under the name yet
    fputs("jd\r\n2461398.3333333\r\n", a.f);
    ASSERT_EQ(atomcommit(&a), 0);
    umask(old);
    EXPECT_EQ(slurp(target), "jd\r\n2461398.3333333\r\n");
    // The temporary name is gone as well, leaving the target alone in the directory.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"moon.csv"});
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // as a file made by fopen
}

TEST(AtomFile, ReplacesAnExistingFileKeepingItsMode) {
    TempDir dir;
    std::string target = dir.file("t.json");
    spit(target, "old table\n");
    // 0640 differs from the 0644 a new file gets under a mask of 022, so the check below can tell
    // a kept mode from a fresh one.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    atomfile a;
    ASSERT_EQ(atomopen(&a, target.c_str()), 0);
    fputs("{}\n", a.f);
    EXPECT_EQ(slurp(target), "old table\n");  // still the old one while writing
    ASSERT_EQ(atomcommit(&a), 0);
    EXPECT_EQ(slurp(target), "{}\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.json"});
}

TEST(AtomFile, AbortLeavesTheOldFile) {
    TempDir dir;
    std::string target = dir.file("t.csv");
    spit(target, "old\n");
    atomfile a;
    ASSERT_EQ(atomopen(&a, target.c_str()), 0);
    // Deliberately unfinished text, which must not reach the target.
    fputs("half a ta", a.f);
    atomabort(&a);
    atomabort(&a);  // a second time does nothing
    EXPECT_EQ(slurp(target), "old\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.csv"});
}

TEST(AtomFile, FailedRenameLeavesNothing) {
    TempDir dir;
    std::string target = dir.file("out");
    atomfile a;
    ASSERT_EQ(atomopen(&a, target.c_str()), 0);
    // Made while the data is written: a directory cannot be replaced by a file.
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    fputs("rows\n", a.f);
    // Zeroed so that a nonzero value afterwards comes from the commit; its clean-up must not lose
    // the reason.
    errno = 0;
    EXPECT_EQ(atomcommit(&a), -1);
    EXPECT_NE(errno, 0);
    // The single name is the directory just made: the temporary file was removed although the
    // rename failed.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out"});
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(AtomFile, OpenFailures) {
    TempDir dir;
    struct Case {
        std::string path;
        int err;
    };
    // Each path fails for its own reason, and errno has to say which. The 5000-character name is
    // longer than the 4096 bytes Linux allows for a path.
    const Case cases[] = {
        {dir.file("missing/t.csv"), ENOENT},
        {dir.path + "/", EISDIR},
        {dir.path, EISDIR},  // a directory, named without the slash
        {"", ENOENT},
        {std::string(5000, 'a'), ENAMETOOLONG},
    };
    for (const Case &c : cases) {
        atomfile a;
        errno = 0;
        // Shortened so that the very long name does not flood the message.
        EXPECT_EQ(atomopen(&a, c.path.c_str()), -1) << c.path.substr(0, 60);
        EXPECT_EQ(errno, c.err) << c.path.substr(0, 60);
        // a was not initialised, so atomopen itself must set f to null when it fails.
        EXPECT_EQ(a.f, nullptr);
    }
    EXPECT_TRUE(dir.names().empty());
}

// A run that ends through exit() before the table is complete (a date
// outside the ephemeris, for one) leaves neither the file nor a temporary.
TEST(AtomFile, ExitBeforeCommitLeavesNothing) {
    TempDir dir;
    std::string target = dir.file("t.csv");
    // The block runs in a child process. exit() does not run the destructors of locals, so the
    // temporary has to be removed by something that runs at exit, and the child does not delete
    // the TempDir the parent still uses. Status 3 means the open succeeded and one file was there;
    // 4 means either was not so.
    EXPECT_EXIT(
        {
            atomfile a;
            bool open = atomopen(&a, target.c_str()) == 0;
            fputs("jd\r\n1\r\n", a.f);
            fflush(a.f);
            exit(open && dir.names().size() == 1 ? 3 : 4);  // the temporary is there
        },
        testing::ExitedWithCode(3), "");
    EXPECT_TRUE(dir.names().empty());
}

// A table written through the output file, as a run writes it.
TEST(AtomFile, TableThroughTheFile) {
    TempDir dir;
    std::string target = dir.file("t.csv");
    // The order given here is the order of the columns in the file.
    int cols[] = {colindex("jd"), colindex("object")};
    atomfile a;
    ASSERT_EQ(atomopen(&a, target.c_str()), 0);
    ASSERT_EQ(writehead(a.f, FMT_CSV, cols, 2), 0);
    for (int i = 0; i < 3; i++) {
        tabrow r;
        // The row is a new local on each pass, so it is cleared each time before two of its fields
        // are set.
        clearrow(&r);
        setnum(&r.jd, 2451545.0 + i);
        setstr(r.object, sizeof r.object, "Moon");
        ASSERT_EQ(writerow(a.f, FMT_CSV, &r, cols, 2), 0);
    }
    ASSERT_EQ(atomcommit(&a), 0);
    // Whole days show the seven fixed decimals of jd: 2451545 + 1 is written as 2451546.0000000.
    EXPECT_EQ(slurp(target),
              "jd,object\r\n2451545.0000000,Moon\r\n2451546.0000000,Moon\r\n2451547.0000000,Moon\r\n");
}

}  // namespace
