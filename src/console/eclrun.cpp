// The eclipse table: the eclipse module fed by the reduction, its results
// as CSV, JSON Lines or an aligned report, times in UT and the zone's local
// time, and the SVG chart of the discs of each solar eclipse seen.
#include "console/eclrun.h"
#include "console/session.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/eventstab.h"
#include "console/kfiles.h"
#include "console/orl200.h"
#include "frames/nutate.h"
#include "reduction/context.h"
#include "console/table.h"
#include "console/tabrun.h"
#include "core/constants.h"
#include "core/place.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "time/deltat.h"
#include "time/zone.h"
#include "topocentric/sidrlt.h"

namespace {

// The instant of TT tt under the time-scale setting ts: UT by Delta T (of
// the year of tt), the input-scale date as make_instant takes it.
instant instant_tt(double tt, const timescale &ts) {
    // Fill order matters, since ut needs deltat and jd needs ut. With jdflag 0 Delta T is zero, so
    // ut, tdt and jd are all tt; with jdflag 2 jd carries UT, and for other values it carries TT.
    instant t;
    t.tdt = tt;
    t.deltat = ts.jdflag == 0 ? 0.0 : deltat_of(julian_year(tt), ts.dtgiven);
    t.ut = tt - t.deltat / 86400.0;
    t.jd = ts.jdflag == 2 ? t.ut : tt;
    return t;
}

// Days the search asks beyond either end of the span.
const double MARGIN = 2.0;

// ---- Cells ----

// One value of a row: text, a number (JSON bare), or missing.
struct cell {
    // An empty text is the mark of a missing value: render turns it into null in JSON, an empty
    // field in CSV and "-" in the report.
    std::string text;
    // Also set for true and false, which JSON takes without quotes as well.
    bool number;
};

// The position of an entry in COLUMNS is the column number used throughout: it indexes the cells
// of a row, fills the list of chosen columns and gives the default output order.
struct column {
    const char *name;
    bool local;  // a local time, present by default only with --tz
};

// A time needs its pair of names, one ending in _ut and one in _local, because timer::set builds
// both from a common base. Renaming or dropping an entry means changing the row builders too,
// which look their cells up by these names.
const column COLUMNS[] = {
    {"kind", false},              {"type", false},
    {"greatest_ut", false},       {"greatest_local", true},
    {"jd_ut", false},             {"magnitude", false},
    {"penumbral_magnitude", false}, {"gamma", false},
    {"p1_ut", false},             {"p1_local", true},
    {"u1_ut", false},             {"u1_local", true},
    {"u2_ut", false},             {"u2_local", true},
    {"u3_ut", false},             {"u3_local", true},
    {"u4_ut", false},             {"u4_local", true},
    {"p4_ut", false},             {"p4_local", true},
    {"moon_altitude_deg", false}, {"visible", false},
    {"lat_deg", false},           {"lon_deg", false},
    {"local_type", false},
    {"c1_ut", false},             {"c1_local", true},
    {"c2_ut", false},             {"c2_local", true},
    {"max_ut", false},            {"max_local", true},
    {"c3_ut", false},             {"c3_local", true},
    {"c4_ut", false},             {"c4_local", true},
    {"local_magnitude", false},   {"obscuration", false},
    {"sun_altitude_deg", false},  {"sun_azimuth_deg", false},
    {"state", false},
};
const int NECOLS = (int)(sizeof COLUMNS / sizeof COLUMNS[0]);

// The row builders use the result as an index without testing for -1, so each name they pass must
// stand in COLUMNS. Names typed by the user go through eclipse_columns, which does test it.
int ecolindex(const std::string &name) {
    for (int i = 0; i < NECOLS; i++)
        if (name == COLUMNS[i].name) return i;
    return -1;
}

// "2024-04-08T18:17:16.3Z", or with the offset: the instant to a tenth of
// a second.
std::string iso_tenths(double ut, long offset) {
    // A contact that does not take place arrives here as a non-finite time and becomes an empty,
    // that is missing, cell.
    if (!std::isfinite(ut)) return "";
    // Julian days begin at noon; the added half day makes the whole part change at midnight, and
    // the offset in seconds moves the instant to local time. For JD 2460409.261994 and offset 0, x
    // is 2460409.761994: day number 2460409 and 658363 tenths of a second, which reads 18:17:16.3.
    double x = ut + 0.5 + offset / 86400.0;
    long jdn = (long)std::floor(x);
    long long tenths = std::llround((x - jdn) * 864000.0);
    // Rounding can reach a full day when the instant lies within 0.05 s of midnight. The carry
    // gives 00:00:00.0 of the next day instead of an hour 24.
    if (tenths >= 864000) {
        jdn++;
        tenths -= 864000;
    }
    char buf[64];
    // n is the length of the date written so far; the time and the zone are appended from there. A
    // date that cannot be written gives an empty cell.
    int n = zone_date_iso(jdn, buf, sizeof buf);
    if (n < 0) return "";
    // Splitting whole tenths, already rounded, keeps the seconds at 59.9 or below, so printing
    // cannot round them up to 60.0. 658363 tenths give 18 h, 1097 % 60 = 17 min and 163 tenths, or
    // 16.3 s.
    const int h = (int)(tenths / 36000), mi = (int)(tenths / 600 % 60);
    const double s = (tenths % 600) / 10.0;
    n += std::snprintf(buf + n, sizeof buf - n, "T%02d:%02d:%04.1f", h, mi, s);
    // A local time in a zone whose offset is zero at that instant ends in Z too.
    if (offset == 0) {
        std::snprintf(buf + n, sizeof buf - n, "Z");
    } else {
        // The sign is printed apart, so the division works on the size alone: -12600 s gives 3 h
        // and 210 % 60 = 30 min, shown as -03:30.
        long a = std::labs(offset);
        std::snprintf(buf + n, sizeof buf - n, "%c%02ld:%02ld", offset < 0 ? '-' : '+', a / 3600,
                      a / 60 % 60);
    }
    return buf;
}

// A non-finite x gives an empty text, so no "nan" or "inf" reaches the output and JSON stays
// valid.
cell num(double x, int decimals) {
    if (!std::isfinite(x)) return {"", true};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return {buf, true};
}

cell text(const char *s) { return {s ? s : "", false}; }

// These four tables are indexed directly by the values the eclipse module returns for type, local
// type and state. Their order must follow its enumerations, and a value added there needs an entry
// here.
const char *const LUNAR_TYPE[] = {"penumbral", "partial", "total"};
const char *const SOLAR_TYPE[] = {"partial", "annular", "total", "hybrid"};
const char *const LOCAL_TYPE[] = {"none", "partial", "annular", "total"};
// State 0 has an empty name, so the state cell counts as missing; a local type of 0, by contrast,
// is written out as "none".
const char *const STATE[] = {"", "visible", "below_horizon", "rises_eclipsed", "sets_eclipsed"};

// A row: every column's cell, by column number.
typedef std::vector<cell> erow;

struct timer {
    // Borrowed: the zone must live as long as the timer. eclipsesrun keeps both on its stack.
    const tzone *z;
    // The cells of an instant (TT) in UT and local time.
    void set(erow &r, const char *base, double tt) const {
        // A missing contact skips the conversion, since Delta T has no meaning for a non-finite
        // date, and both its cells come out empty.
        const double ut = std::isfinite(tt) ? ut_of_tt(tt) : tt;
        std::string name = base;
        r[ecolindex(name + "_ut")] = text(iso_tenths(ut, 0).c_str());
        // The offset is looked up for each instant, so contacts on either side of a clock change
        // get their own. If the zone lookup fails it stays 0 and the local cell repeats the UT
        // one.
        long off = 0;
        zlocal lt;
        if (std::isfinite(ut) && zone_local(z, ut, 1, &lt) == 0) off = lt.offset;
        r[ecolindex(name + "_local")] = text(iso_tenths(ut, off).c_str());
    }
};

erow lunar_row(const eclipses::lunar &e, const timer &tm) {
    // All cells start as missing, so the columns that belong to solar eclipses need no code here
    // and the two kinds share one table.
    erow r(NECOLS, cell{"", false});
    r[ecolindex("kind")] = text("lunar");
    r[ecolindex("type")] = text(LUNAR_TYPE[e.type]);
    tm.set(r, "greatest", e.greatest);
    // Six decimals of a day are 0.0864 s, which matches the tenth of a second of the time cells.
    r[ecolindex("jd_ut")] = num(ut_of_tt(e.greatest), 6);
    r[ecolindex("magnitude")] = num(e.magnitude, 4);
    r[ecolindex("penumbral_magnitude")] = num(e.penumbral_magnitude, 4);
    r[ecolindex("gamma")] = num(e.gamma, 4);
    tm.set(r, "p1", e.p1);
    tm.set(r, "u1", e.u1);
    tm.set(r, "u2", e.u2);
    tm.set(r, "u3", e.u3);
    tm.set(r, "u4", e.u4);
    tm.set(r, "p4", e.p4);
    r[ecolindex("moon_altitude_deg")] = num(e.moon_alt, 2);
    r[ecolindex("visible")] = {e.visible ? "true" : "false", true};
    return r;
}

// Counterpart of lunar_row: the contacts c1 to c4 and the maximum are those at the site, while
// greatest, magnitude and gamma describe the eclipse as a whole. The lunar columns stay missing.
erow solar_row(const eclipses::solar &e, const timer &tm) {
    erow r(NECOLS, cell{"", false});
    r[ecolindex("kind")] = text("solar");
    r[ecolindex("type")] = text(SOLAR_TYPE[e.type]);
    tm.set(r, "greatest", e.greatest);
    r[ecolindex("jd_ut")] = num(ut_of_tt(e.greatest), 6);
    r[ecolindex("magnitude")] = num(e.magnitude, 4);
    r[ecolindex("gamma")] = num(e.gamma, 4);
    r[ecolindex("lat_deg")] = num(e.lat, 2);
    r[ecolindex("lon_deg")] = num(e.lon, 2);
    r[ecolindex("local_type")] = text(LOCAL_TYPE[e.local_type]);
    tm.set(r, "c1", e.c1);
    tm.set(r, "c2", e.c2);
    tm.set(r, "max", e.max);
    tm.set(r, "c3", e.c3);
    tm.set(r, "c4", e.c4);
    r[ecolindex("local_magnitude")] = num(e.local_magnitude, 4);
    r[ecolindex("obscuration")] = num(e.obscuration, 4);
    r[ecolindex("sun_altitude_deg")] = num(e.sun_alt, 2);
    r[ecolindex("sun_azimuth_deg")] = num(e.sun_az, 2);
    r[ecolindex("state")] = text(STATE[e.state]);
    return r;
}

}  // namespace

int eclipse_columns(const char *list, int tz, std::vector<int> *cols, char *why, size_t n) {
    cols->clear();
    if (!list) {
        // Local times named explicitly in a list are accepted without a zone option; the
        // restriction applies to this default set.
        for (int i = 0; i < NECOLS; i++)
            if (!COLUMNS[i].local || tz) cols->push_back(i);
        return 0;
    }
    const char *s = list;
    // Takes one name per turn up to the next comma or the end. Blanks around a name are dropped.
    // An empty name, as in "kind,,type" or after a trailing comma, matches no column and is
    // refused, and so is an empty list.
    for (;;) {
        const char *end = std::strchr(s, ',');
        std::string name(s, end ? (size_t)(end - s) : std::strlen(s));
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        int c = ecolindex(name);
        char shown[64];
        msgname(shown, sizeof shown, name.c_str(), name.size());
        if (c < 0) {
            std::string all;
            for (int i = 0; i < NECOLS; i++) all += (i ? "," : "") + std::string(COLUMNS[i].name);
            std::snprintf(why, n, "no eclipse column '%s'; the columns are %s", shown, all.c_str());
            return 2;
        }
        // The chosen columns keep the order in which they were named, which becomes the order of
        // output. On a refusal cols may already hold the names before the bad one, so callers must
        // not use it then.
        for (int k : *cols)
            if (k == c) {
                std::snprintf(why, n, "column '%s' named twice", shown);
                return 2;
            }
        cols->push_back(c);
        if (!end) break;
        s = end + 1;
    }
    return 0;
}

namespace {

// Escapes the quote and the backslash alone. That covers what is passed here, namely column names,
// fixed words and formatted times; free text with control characters would need more.
std::string jsonstr(const std::string &s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + "\"";
}

// The whole table into a string, in the order of the rows given.
std::string render(int fmt, const std::vector<int> &cols, const std::vector<erow> &rows,
                   const char *heading) {
    std::string out;
    if (fmt == FMT_CSV) {
        // Fields are joined without quoting, so no column name or cell text may contain a comma, a
        // quote or a line break. The header line is written even when there are no rows.
        for (size_t i = 0; i < cols.size(); i++) out += (i ? "," : "") + std::string(COLUMNS[cols[i]].name);
        out += "\r\n";
        for (const erow &r : rows) {
            for (size_t i = 0; i < cols.size(); i++) out += (i ? "," : "") + r[cols[i]].text;
            out += "\r\n";
        }
        return out;
    }
    if (fmt == FMT_JSON) {
        // One object per line with no enclosing array, so a span without eclipses gives empty
        // output.
        for (const erow &r : rows) {
            out += "{";
            for (size_t i = 0; i < cols.size(); i++) {
                const cell &c = r[cols[i]];
                out += (i ? "," : "") + jsonstr(COLUMNS[cols[i]].name) + ":";
                // Emptiness is tested first because num returns an empty cell that is still marked
                // as a number; printed bare it would leave no value after the colon.
                out += c.text.empty() ? "null" : c.number ? c.text : jsonstr(c.text);
            }
            out += "}\n";
        }
        return out;
    }
    // The report: a heading, then the columns aligned, "-" for a missing value.
    std::vector<size_t> width(cols.size());
    for (size_t i = 0; i < cols.size(); i++) {
        width[i] = std::strlen(COLUMNS[cols[i]].name);
        // The minimum of 1 leaves room for the "-" that stands for a missing value.
        for (const erow &r : rows) width[i] = std::max(width[i], std::max<size_t>(1, r[cols[i]].text.size()));
    }
    out += heading;
    auto line = [&](const std::vector<std::string> &v) {
        std::string l;
        for (size_t i = 0; i < v.size(); i++) {
            l += v[i];
            // Columns are two blanks apart and the last is not padded. The unsigned difference
            // cannot wrap, because width is the maximum over the header and the same rows that are
            // printed.
            if (i + 1 < v.size()) l += std::string(width[i] - v[i].size() + 2, ' ');
        }
        out += l + "\n";
    };
    std::vector<std::string> v;
    for (int c : cols) v.push_back(COLUMNS[c].name);
    line(v);
    for (const erow &r : rows) {
        v.clear();
        for (int c : cols) v.push_back(r[c].text.empty() ? "-" : r[c].text);
        line(v);
    }
    if (rows.empty()) out += "(no eclipse in the span)\n";
    return out;
}

// ---- The chart ----

// The discs of each solar eclipse seen from the site at its first contact,
// maximum and last contact: the Sun's disc centred in each panel, the
// Moon's at its offset, north up and east to the left as in the sky.
std::string chart(const std::vector<eclipses::solar> &seen, const eclipses::sky &s,
                  const eclipses::site &w, const tzone *z) {
    // The Moon's disc reaches at most the Sun's radius plus the Moon's
    // diameter from the panel's centre: about 3.2 Sun radii.
    const double PW = 280.0, PH = 330.0, SUNPX = 40.0;
    const int n = (int)seen.size();
    std::string o;
    char buf[1024];
    const double W = 3 * PW + 20.0, H = n * PH + 50.0;
    std::snprintf(buf, sizeof buf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\">\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"#10141f\"/>\n"
                  "<text x=\"10\" y=\"24\" fill=\"#e8e8e8\" font-family=\"sans-serif\" font-size=\"15\">"
                  "Solar eclipses seen from %.4f %c %.4f %c: north up, east left</text>\n",
                  W, H, W, H, std::fabs(glat), glat < 0 ? 'S' : 'N', std::fabs(tlong),
                  tlong < 0 ? 'W' : 'E');
    o += buf;
    // phase, label and times run in parallel: entry p of each describes panel p.
    static const char *const phase[3] = {"c1", "max", "c4"};
    static const char *const label[3] = {"first contact", "maximum", "last contact"};
    for (int k = 0; k < n; k++) {
        const eclipses::solar &e = seen[k];
        const double times[3] = {e.c1, e.max, e.c4};
        const double y0 = 40.0 + k * PH;
        // One scale for the three panels: the Sun's radius at maximum.
        const eclipses::discs dm = eclipses::discs_at(s, w, e.max);
        // With a solar radius of 960 arc seconds at maximum the scale is 40 / 960, or 1/24 pixel
        // per arc second. Sharing it among the panels lets changes in the size of the discs
        // between contacts show.
        const double scale = SUNPX / dm.sun_radius;  // pixels per arc second
        std::snprintf(buf, sizeof buf,
                      "<g class=\"eclipse\" data-greatest=\"%s\" data-scale=\"%.9g\">\n"
                      "<text x=\"10\" y=\"%.1f\" fill=\"#e8e8e8\" font-family=\"sans-serif\" "
                      "font-size=\"13\">%s eclipse, %s here, magnitude %.3f</text>\n",
                      iso_tenths(ut_of_tt(e.greatest), 0).c_str(), scale, y0 + 14.0, SOLAR_TYPE[e.type],
                      LOCAL_TYPE[e.local_type], e.local_magnitude);
        o += buf;
        for (int p = 0; p < 3; p++) {
            // East is subtracted from x because it lies to the left, and north from y because SVG
            // counts y downwards. At 1/24 pixel per arc second, a Moon 480 arc seconds east of the
            // Sun is drawn 20 pixels left of it.
            const eclipses::discs d = eclipses::discs_at(s, w, times[p]);
            // The panel centres fall at x = 150, 430 and 710; cy is the middle of a row 330 high.
            const double cx = 10.0 + p * PW + PW / 2.0, cy = y0 + 165.0;
            const double ut = ut_of_tt(times[p]);
            zlocal lt;
            // The offset serves the caption, which shows local time; the data-time attribute stays
            // in UT. When the zone lookup fails the caption is in UT as well.
            long off = zone_local(z, ut, 1, &lt) == 0 ? lt.offset : 0;
            std::snprintf(
                buf, sizeof buf,
                "<g class=\"phase\" data-phase=\"%s\" data-time=\"%s\">\n"
                "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                "stroke=\"#2c3344\"/>\n"
                "<circle class=\"sun\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"#ffd24a\"/>\n"
                "<circle class=\"moon\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"#2a2f3a\" "
                "fill-opacity=\"0.92\"/>\n"
                "<text x=\"%.1f\" y=\"%.1f\" fill=\"#e8e8e8\" font-family=\"sans-serif\" font-size=\"12\" "
                "text-anchor=\"middle\">%s %s</text>\n"
                "<text x=\"%.1f\" y=\"%.1f\" fill=\"#9aa\" font-family=\"sans-serif\" font-size=\"11\" "
                "text-anchor=\"middle\">N</text>\n"
                "<text x=\"%.1f\" y=\"%.1f\" fill=\"#9aa\" font-family=\"sans-serif\" font-size=\"11\">E</text>\n"
                "</g>\n",
                phase[p], iso_tenths(ut, 0).c_str(), cx - PW / 2.0 + 2.0, y0 + 20.0, PW - 4.0, PH - 26.0,
                cx, cy, d.sun_radius * scale,
                cx - d.east * scale, cy - d.north * scale, d.moon_radius * scale, cx, y0 + PH - 24.0,
                label[p], iso_tenths(ut, off).c_str(), cx, y0 + 32.0, cx - PW / 2.0 + 4.0, cy + 4.0);
            o += buf;
        }
        o += "</g>\n";
    }
    if (n == 0) {
        std::snprintf(buf, sizeof buf,
                      "<text x=\"10\" y=\"60\" fill=\"#e8e8e8\" font-family=\"sans-serif\" "
                      "font-size=\"13\">No solar eclipse is seen from here in the span.</text>\n");
        o += buf;
    }
    o += "</svg>\n";
    return o;
}

// Calendar date of a TT instant for a message.
std::string date_of(double jd) {
    char buf[40];
    // The first 10 characters of the ISO form are the date; an instant that isotime refuses is
    // shown as "?".
    if (isotime(jd, buf, sizeof buf) != 0) return "?";
    return std::string(buf, 10);
}

int write_all(FILE *f, const std::string &s) {
    // The flush brings out errors that buffering would otherwise hide until the file is closed,
    // when the exit status is already settled.
    return std::fwrite(s.data(), 1, s.size(), f) == s.size() && std::fflush(f) == 0 ? 0 : -1;
}

}  // namespace

// Reads the global settings jdflag and dtgiven at each call, so they must be final before the
// first conversion; reduction_sky instead works from a copy of the settings.
double ut_of_tt(double tt) { return instant_tt(tt, timescale{jdflag, dtgiven}).ut; }

eclipses::sky reduction_sky(dereader &r, const struct site &where, const timescale &ts) {
    eclipses::sky s;
    // The context of the run's chain (redchain): make_context sets up the
    // IAU 2006/2000A frame and its sidereal time when that chain is chosen.
    auto at = [&r, where, ts](double tt) { return make_context(instant_tt(tt, ts), where, r); };
    // Both bodies are reduced in one context, so their places belong to the same instant and site.
    // The closure holds the reader by reference, and the returned sky must not outlive it.
    s.places = [at](double tt, eclipses::body *sun, eclipses::body *moon) {
        const context c = at(tt);
        static const struct target tsun = {TARGET_SUN, nullptr, nullptr};
        static const struct target tmoon = {TARGET_MOON, nullptr, nullptr};
        struct place pl;
        reduce_target(c, tsun, &pl);
        *sun = {pl.apparent[0], pl.apparent[1], pl.apparent[2]};
        reduce_target(c, tmoon, &pl);
        *moon = {pl.apparent[0], pl.apparent[1], pl.apparent[2]};
    };
    s.gast = [at, ts, where](double tt) {
        // The context holds the local sidereal time in radians; taking off the east longitude
        // leaves that of Greenwich. The difference is not brought back into a full turn: 0.5 at 90
        // degrees east gives about -1.07.
        if (redchain == CHAIN_IAU2006) return at(tt).last - where.tlong * DTR;
        const instant t = instant_tt(tt, ts);
        const nutation n = make_nutation(t.tdt);
        // Converts seconds of sidereal time to radians, 240 s making one degree: 21600 s are 90
        // degrees.
        return sidereal(t.ut, 0.0, n.nutl, n.coseps) * DTR / 240.0;
    };
    s.earth_au = Rearthau;
    return s;
}

eclipses::site eclipse_site(const struct site &where, double height) {
    // Longitude and latitude go over in radians, and flat as its reciprocal.
    return eclipses::site_of(where.tlong * DTR, where.glat * DTR, height, aearth, 1.0 / flat);
}

int eclipsesrun(const struct orlopts *o, FILE *out, FILE *chartf, FILE *err) {
    std::vector<int> cols;
    char why[2048];
    // Columns and zone are checked before the ephemeris is opened, so a mistyped option is
    // reported without any computing.
    if (eclipse_columns(o->has_columns ? o->columns : nullptr, o->has_tz, &cols, why, sizeof why) != 0) {
        std::fprintf(err, "orl430: --columns: %s\n", why);
        return 1;
    }
    tzone z;
    if (events_zone(o, &z, err) != 0) return 1;

    // The span, TT.
    double t0 = optjd(&o->start), t1 = o->has_end ? optjd(&o->end) : t0 + o->count;
    // The dates were given in UT and are moved to TT by adding Delta T, for instance 69.12 s or
    // 0.0008 day. Delta T is taken at the unconverted date, a shift far too small to matter. Each
    // end gets its own value, after o->count has been applied.
    if (jdflag == 2) {
        t0 += (t0 - ut_of_tt(t0));
        t1 += (t1 - ut_of_tt(t1));
    }
    // Written as a negation so that a NaN date is refused too; a count of zero or less also ends
    // here.
    if (!(t1 > t0)) {
        std::fprintf(err, "orl430: --end must come after --start\n");
        return 1;
    }

    // prtflg is a global shared with the rest of the program. A return added before the common
    // restore below must put it back itself, as the refusal of the span does.
    const int prtsave = prtflg;
    prtflg = 0;
    int status = 0;
    std::string table, svg;
    try {
        // From here on a deerror leads to the handler below, which turns it into a message and
        // status 1.
        dereader &reader = deopen(t0);
        // The Sun, the Earth-Moon barycentre, the Moon and the Earth.
        double J0 = -1e300, J1 = 1e300;
        for (int row : {10, 3, 11, 12}) {
            double a, b;
            if (despan(row, &a, &b) != 0) continue;
            // The usable span is the overlap of the four, as the search needs all these bodies at
            // once. A row for which despan reports no span is passed over and sets no limit.
            J0 = std::max(J0, a);
            J1 = std::min(J1, b);
        }
        if (t0 - MARGIN < J0 || t1 + MARGIN > J1) {
            std::fprintf(err,
                         "orl430: the ephemeris %s covers %s to %s (JD %.1f to %.1f TT); the eclipse "
                         "search needs the span %s to %s and %.0f days beyond either end\n",
                         defile, date_of(J0).c_str(), date_of(J1).c_str(), J0, J1,
                         date_of(t0).c_str(), date_of(t1).c_str(), MARGIN);
            prtflg = prtsave;
            return 1;
        }
        const struct site where = config_site();
        const eclipses::sky s = reduction_sky(reader, where, timescale{jdflag, dtgiven});
        const eclipses::site w = eclipse_site(where, siteheight());
        // Both lists must be in order of greatest eclipse, since the loop below merges them
        // without sorting.
        std::vector<eclipses::lunar> lun = eclipses::lunar_eclipses(s, w, o->shadow, t0, t1);
        std::vector<eclipses::solar> sol = eclipses::solar_eclipses(s, w, t0, t1);
        timer tm{&z};
        std::vector<erow> rows;
        size_t i = 0, j = 0;
        std::vector<eclipses::solar> seen;
        while (i < lun.size() || j < sol.size()) {
            // The size tests come first so that neither list is read past its end. Lunar eclipses
            // at 10 and 40 and a solar one at 25 come out as 10, 25, 40; at equal times the solar
            // one goes first.
            if (j == sol.size() || (i < lun.size() && lun[i].greatest < sol[j].greatest)) {
                rows.push_back(lunar_row(lun[i++], tm));
            } else {
                const eclipses::solar &e = sol[j++];
                rows.push_back(solar_row(e, tm));
                // The table lists every solar eclipse found; the chart gets those with a local
                // phase that are not wholly below the horizon.
                if (e.local_type != eclipses::LOCAL_NONE && e.state != eclipses::STATE_BELOW_HORIZON)
                    seen.push_back(e);
            }
        }
        char heading[256];
        std::snprintf(heading, sizeof heading,
                      "Eclipses from %s to %s, at %.4f %c %.4f %c; lunar shadow by %s's rule\n",
                      date_of(t0).c_str(), date_of(t1).c_str(), std::fabs(glat), glat < 0 ? 'S' : 'N',
                      std::fabs(tlong), tlong < 0 ? 'W' : 'E', o->shadow ? "Chauvenet" : "Danjon");
        table = render(o->format, cols, rows, heading);
        // Drawn inside the try block because discs_at computes places again through the sky, and
        // so can meet an ephemeris error of its own.
        if (chartf) svg = chart(seen, s, w, &z);
    } catch (const deerror &e) {
        // The cases run from the general to the particular: no usable file, or none named; a
        // failure that brings its own line; and last a date the file cannot serve.
        if (!despk) {  // the file itself could not be used
            if (defile[0])
                std::fprintf(err, "orl430: cannot use the ephemeris %s\n", defile);
            else
                std::fprintf(err, "orl430: no ephemeris named: give --ephemeris FILE, or name one on "
                                  "line 8 of the configuration\n");
        } else if (e.kind == DE_ABSENT) {
            std::fprintf(err, "orl430: %s\n", e.line);
        } else {
            defailed(e, err);
            std::fprintf(err, "orl430: the ephemeris %s cannot serve JD %.7f TT\n",
                         defile[0] ? defile : "(none)", e.J);
        }
        // Sets the status instead of returning, so that prtflg is restored on the common path.
        status = 1;
    }
    prtflg = prtsave;
    if (status) return status;

    // Nothing is written before everything is computed.
    if (chartf && write_all(chartf, svg) != 0) {
        // A short write need not set errno; EIO then stands in, so the message does not report
        // success.
        std::fprintf(err, "orl430: --chart %s: %s\n", o->chart, std::strerror(errno ? errno : EIO));
        return 1;
    }
    if (write_all(out, table) != 0) {
        // The chart has been written by now but not committed; the status 1 tells the caller that
        // the run failed.
        std::fprintf(err, "orl430: cannot write the eclipse table: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
