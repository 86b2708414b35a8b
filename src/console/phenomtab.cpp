// The phenomena table: the span checked against the ephemeris, the search
// run on the reduction's places, each phenomenon written in UT and local time.
#include "console/printing.h"
#include "console/session.h"
#include "console/phenomtab.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/eventstab.h"
#include "console/orl200.h"
#include "console/table.h"
#include "console/tabrun.h"
#include "core/place.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "time/deltat.h"
#include "time/zone.h"

using namespace phenomena;

namespace {

// The program's object number of each body SUN to PLUTO.
const int OBJECT_OF[PLUTO + 1] = {0, 3, 1, 2, 4, 5, 6, 7, 8, 9};

// Sun and Moon are told apart by kind alone and keep a null orbit; whatever else is passed stays
// TARGET_ORBIT and takes its record through OBJECT_OF. The Earth has no entry in that table, so
// callers must keep it out, as needed() and phen_row do.
struct target target_of_body(int b) {
    struct target tg = {TARGET_ORBIT, nullptr, nullptr};
    if (b == SUN) tg.kind = TARGET_SUN;
    else if (b == MOON) tg.kind = TARGET_MOON;
    else tg.orbit = planet_of(OBJECT_OF[b]);
    return tg;
}

// ISO date and time to the second of a TT Julian date, for messages.
void ttdate(double jd, char *buf, size_t n) {
    // When isotime fails, the bare JD is shown to one decimal instead. Otherwise the text is cut
    // after 19 characters, the length of 2024-01-01T00:00:00, which drops any fraction of a
    // second.
    if (isotime(jd, buf, n) != 0) std::snprintf(buf, n, "JD %.1f", jd);
    else if (std::strlen(buf) > 19) buf[19] = '\0';
}

// The dates of the file that every body of the set needs, TT, into [*J0, *J1].
// False when the file lacks a body (said on err).
bool coverage(unsigned bodies, double *J0, double *J1, FILE *err) {
    // These four rows are required whatever the set, because every place is reduced from them; the
    // loop adds a row for each planet asked for.
    std::vector<int> rows = {3, 10, 11, 12};  // Earth-Moon barycentre, Sun, Moon, Earth
    for (int b = MERCURY; b <= PLUTO; b++)
        if (bodies & bit(b)) rows.push_back(planet_of(OBJECT_OF[b])->derow);
    *J0 = -INFINITY;
    *J1 = INFINITY;
    // The span starts unbounded and each row can only narrow it: rows covering 1000 to 3000 and
    // 2000 to 4000 leave 2000 to 3000.
    for (int row : rows) {
        double a, z;
        if (despan(row, &a, &z) != 0) {
            std::fprintf(err, "orl430: the ephemeris %s has no segment of %s\n", shown_name(defile).c_str(), debody(row));
            return false;
        }
        *J0 = std::max(*J0, a);
        *J1 = std::min(*J1, z);
    }
    return true;
}

// The bodies whose places a set of bodies' phenomena need.
unsigned needed(unsigned bodies) {
    // A set with only Mars, for example, comes back as Mars, Sun and Moon. The Earth's own bit
    // brings in the Sun and is then removed, since the places are seen from the Earth.
    unsigned n = bodies;
    if (bodies & (bit(MOON) | bit(EARTH))) n |= bit(SUN);
    for (int b = MERCURY; b <= PLUTO; b++)
        if (bodies & bit(b)) n |= bit(SUN) | bit(MOON);
    return n & ~bit(EARTH);
}

// One row of the table: every column as text ("" for a missing value) and
// whether it is a number (bare in JSON).
struct phrow {
    // The index is the column number that o->cols holds: 0 UT, 1 local time, 2 the UT Julian date,
    // 3 event, 4 body, 5 value, 6 elongation, 7 constellation. phen_row and write_row must agree
    // on it.
    char text[PHCOLS][64];
    bool number[PHCOLS];
};

// The row of phenomenon p, its times in UT and in the zone z; -1 for a time
// beyond the zone's calendar.
int phen_row(phenomplaces &src, const phenomenon &p, const tzone *z, phrow *r) {
    // Zeroing makes every text empty and every flag false, so a column that is skipped below reads
    // as missing.
    std::memset(r, 0, sizeof *r);
    const double ut = src.at(p.t).ut;
    if (ut_iso(ut, r->text[0], sizeof r->text[0]) < 0 ||
        zone_iso(z, ut, r->text[1], sizeof r->text[1]) < 0)
        return -1;
    std::snprintf(r->text[2], sizeof r->text[2], "%.7f", ut);
    std::snprintf(r->text[3], sizeof r->text[3], "%s", eventname(p.event));
    std::snprintf(r->text[4], sizeof r->text[4], "%s", bodyname(p.body));
    // Perigee and apogee carry a distance, shown to one decimal; other events carry an angle,
    // shown to four. A value that is not finite leaves the column empty.
    if (std::isfinite(p.value))
        std::snprintf(r->text[5], sizeof r->text[5],
                      p.event == PERIGEE || p.event == APOGEE ? "%.1f" : "%.4f", p.value);
    if (std::isfinite(p.elongation))
        std::snprintf(r->text[6], sizeof r->text[6], "%.4f", p.elongation);
    if (p.body != EARTH) {
        struct place pl = src.place_of(p.body, p.t);
        constel_abbr(&pl, pl.tdt, r->text[7], sizeof r->text[7]);
    }
    // The flags are set even where the text stayed empty; write_row tests for empty text first and
    // writes null.
    r->number[2] = r->number[5] = r->number[6] = true;
    return 0;
}

// The CSV header line, or the report's heading; nothing for JSON Lines.
int write_head(FILE *out, const struct orlopts *o, const tzone *z, double ut0, double ut1) {
    if (o->format == FMT_CSV) {
        for (int k = 0; k < o->ncols; k++)
            if (std::fprintf(out, "%s%s", k ? "," : "", phenomcolname(o->cols[k])) < 0) return -1;
        return std::fprintf(out, "\r\n") < 0 ? -1 : 0;
    }
    if (o->format != FMT_REPORT) return 0;
    char a[48], b[48];
    if (ut_iso(ut0, a, sizeof a) < 0 || ut_iso(ut1, b, sizeof b) < 0) return -1;
    if (std::fprintf(out, "Phenomena from %s to %s, local time %s\n", a, b, z->name) < 0) return -1;
    // The widths here are repeated in write_row's report line and have to change together with it.
    return std::fprintf(out, "%-25s  %-20s  %-24s  %-7s  %12s  %9s  %s\n", "local time", "UT",
                        "event", "body", "value", "elong", "const") < 0 ? -1 : 0;
}

// Row r in o's format and columns (the report: every column, aligned).
int write_row(FILE *out, const struct orlopts *o, const phrow &r, int event) {
    // The report ignores o->cols. The unit follows the event number, passed separately because the
    // row holds only the event's name.
    if (o->format == FMT_REPORT) {
        char value[80] = "";
        if (r.text[5][0])
            std::snprintf(value, sizeof value, "%s %s", r.text[5],
                          event == PERIGEE || event == APOGEE ? "km" : "deg");
        return std::fprintf(out, "%-25s  %-20s  %-24s  %-7s  %12s  %9s  %s\n", r.text[1], r.text[0],
                            r.text[3], r.text[4], value, r.text[6], r.text[7]) < 0 ? -1 : 0;
    }
    const bool json = o->format == FMT_JSON;
    if (json && std::fputc('{', out) == EOF) return -1;
    for (int k = 0; k < o->ncols; k++) {
        const int c = o->cols[k];
        const char *t = r.text[c];
        int n;
        if (!json)
            n = std::fprintf(out, "%s%s", k ? "," : "", t);
        else if (!t[0])
            n = std::fprintf(out, "%s\"%s\":null", k ? "," : "", phenomcolname(c));
        else
            n = std::fprintf(out, r.number[c] ? "%s\"%s\":%s" : "%s\"%s\":\"%s\"", k ? "," : "",
                             phenomcolname(c), t);
        if (n < 0) return -1;
    }
    // JSON Lines ends a row with a bare newline, CSV with CR LF as its header does.
    return std::fputs(json ? "}\n" : "\r\n", out) == EOF ? -1 : 0;
}

}  // namespace

// Only the address of the reader is kept, so it must outlive this object.
phenomplaces::phenomplaces(const site &s, const timescale &ts, dereader &r)
    : where_(s), ts_(ts), eph_(&r) {}

instant phenomplaces::at(double t) const {
    // The input-scale date whose TT is t: itself unless the input is UT.
    double jd = t;
    // Delta T depends on the date being sought, so the date is refined by repeated substitution,
    // which settles quickly because Delta T changes slowly. With a Delta T of 69.12 s, TT
    // 2460000.5 gives 2460000.4992.
    if (ts_.jdflag == 2)
        for (int i = 0; i < 4; i++)
            jd = t - deltat_of(julian_year(jd), ts_.dtgiven) / 86400.0;
    return make_instant(jd, ts_);
}

// The context is reused only while t is exactly the same as in the last call. Asking for several
// bodies at one instant is therefore cheap, while alternating between two instants rebuilds it
// each time.
struct place phenomplaces::place_of(int b, double t) {
    if (!have_ || key_ != t) {
        // Cleared before the rebuild, so that if make_context throws, the next call builds again.
        have_ = false;
        ctx_ = make_context(at(t), where_, *eph_);
        have_ = true;
        key_ = t;
    }
    struct place pl;
    reduce_target(ctx_, target_of_body(b), &pl);
    return pl;
}

eclplace phenomplaces::operator()(int b, double t) {
    const struct place pl = place_of(b, t);
    eclplace p;
    p.lon = pl.ecl_lon;
    p.lat = pl.ecl_lat;
    // The Sun's distance is the length of the Earth's heliocentric vector: (0.6, 0.8, 0) gives 1.
    if (b == SUN)
        p.dist = std::sqrt(pl.earth_helio[0] * pl.earth_helio[0] +
                           pl.earth_helio[1] * pl.earth_helio[1] +
                           pl.earth_helio[2] * pl.earth_helio[2]);
    else if (b == MOON)
        p.dist = pl.geodist;
    else
        p.dist = pl.lightdist;
    return p;
}

int phenomrun(const struct orlopts *o, FILE *out, FILE *err) {
    tzone z;
    if (events_zone(o, &z, err) != 0) return 1;
    // Each return from here on has to put prtflg back; the zone is resolved earlier so that its
    // failure can return directly.
    const int prtsave = prtflg;
    prtflg = 0;
    // 0 means going well, 1 a failure already reported, -1 a failed write, reported once after the
    // loop and turned into 1.
    int status = 0;
    try {
        const timescale ts{jdflag, dtgiven};
        const double jd0 = optjd(&o->start);
        // Without an end date the span is count days, at least one: a count of 0 from 2460000.5
        // ends at 2460001.5.
        const double jd1 = o->has_end ? optjd(&o->end) : jd0 + (o->count < 1 ? 1 : o->count);
        const instant i0 = make_instant(jd0, ts), i1 = make_instant(jd1, ts);
        const double t0 = i0.tdt, t1 = i1.tdt;
        phenomplaces src(config_site(), ts, deopen(t0));
        double F0, F1;
        const unsigned need = needed(o->bodies);
        if (!coverage(need, &F0, &F1, err)) {
            prtflg = prtsave;
            return 1;
        }
        const double m = margin();
        // The file must reach m days beyond both ends. If m were 2, a file covering 1000 to 2000
        // would accept spans within 1002 to 1998. Written as a negation so that a NaN date is
        // refused too.
        if (!(t0 - m >= F0 && t1 + m <= F1)) {
            char a[32], b[32], c[32], d[32], e[32], f[32];
            ttdate(F0, a, sizeof a);
            ttdate(F1, b, sizeof b);
            ttdate(F0 + m, c, sizeof c);
            ttdate(F1 - m, d, sizeof d);
            ttdate(t0, e, sizeof e);
            ttdate(t1, f, sizeof f);
            std::fprintf(err,
                         "orl430: --phenomena: the ephemeris %s covers %s to %s TT; phenomena can "
                         "be listed from %s to %s TT, not from %s to %s\n",
                         shown_name(defile).c_str(), a, b, c, d, e, f);
            prtflg = prtsave;
            return 1;
        }
        // The lambda refers to src instead of copying it, so the search and the rows share one
        // cached context. The search finishes before the heading is written, so a deerror during
        // it leaves out untouched.
        std::vector<phenomenon> list =
            find([&src](int b, double t) { return src(b, t); }, t0, t1, o->bodies);
        if (write_head(out, o, &z, i0.ut, i1.ut) != 0) status = -1;
        for (size_t i = 0; i < list.size() && status == 0; i++) {
            phrow r;
            if (phen_row(src, list[i], &z, &r) != 0) {
                std::fprintf(err, "orl430: --phenomena: a time beyond the calendar of the zone\n");
                status = 1;
            } else if (write_row(out, o, r, list[i].event) != 0) {
                status = -1;
            }
        }
        // Buffered rows may fail only when flushed, on a full disk for instance, so success is not
        // reported before this.
        if (status == 0 && std::fflush(out) != 0) status = -1;
        if (status < 0) {
            std::fprintf(err, "orl430: cannot write the phenomena table: %s\n", std::strerror(errno));
            status = 1;
        }
    } catch (const deerror &e) {
        if (e.kind == DE_ABSENT) {
            std::fprintf(err, "orl430: %s\n", e.line);
        } else if (!despk) {
            std::fprintf(err, "orl430: cannot use the ephemeris %s\n", defile[0] ? shown_name(defile).c_str() : "(none)");
        } else {
            // defailed gives the particular cause first; the line after it adds the file and the
            // date that was asked for.
            defailed(e, err);
            std::fprintf(err, "orl430: the ephemeris %s cannot serve JD %.7f TT\n", shown_name(defile).c_str(), e.J);
        }
        status = 1;
    }
    prtflg = prtsave;
    return status;
}
