// The events table: each local civil date searched by the day-events module
// on the object's topocentric altitude from the reduction, printed in UT and
// in the local time of the zone; and the visibility chart.
#include "console/out.h"
#include "console/printing.h"
#include "console/session.h"
#include "console/eventstab.h"

#include "console/orl200.h"

#include <algorithm>
#include <thread>
#include <exception>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/chart.h"
#include "console/table.h"
#include "core/constants.h"
#include "core/place.h"
#include "core/records.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "time/deltat.h"
#include "reduction/interp.h"
#include "search/dayevents.h"
#include "topocentric/trnsit.h"

// Produces the events table and chart. eventsrun turns the options into a zone, a first local date
// and a count, and refuses bad ranges before output starts. run_table then searches the dates
// through date_events, on several threads for a long run, and writes them in order through
// write_row; write_chart samples and searches the first dates again. Instants travel as UT Julian
// dates, and input_jd converts them where a place is evaluated. The site, jdflag and the ephemeris
// name are shared globals, so they must be set beforehand and stay unchanged while the threads
// work.
int ut_iso(double ut, char *buf, size_t n) {
    tzone utc;
    zone_parse("Z", &utc);
    int len = zone_iso(&utc, ut, buf, n);
    // A zero offset takes six characters and "Z" one, so the length falls by five:
    // 2026-03-29T02:15:07+00:00 has 25 characters and becomes 20. A negative result of zone_iso
    // fails the length test and is returned as it is.
    if (len >= 6 && std::strcmp(buf + len - 6, "+00:00") == 0) {
        std::strcpy(buf + len - 6, "Z");
        len -= 5;
    }
    return len;
}

namespace {

// The Sun's twilights: fixed altitudes of its centre, without refraction.
const double TWILIGHT[3] = {-6.0, -12.0, -18.0};
// These name tables run parallel to TWILIGHT. The day search puts the horizon at level 0, so its
// level k reads entry k - 1 here.
const char *const TWI_NAME[3] = {"civil", "nautical", "astronomical"};
const char *const TWI_BEGIN[3] = {"civil_begin", "nautical_begin", "astronomical_begin"};
const char *const TWI_END[3] = {"civil_end", "nautical_end", "astronomical_end"};
// For a Sun that stays above the level all day, so that this darkness does not come; TWI_BELOW
// serves one that stays under it.
const char *const TWI_ABOVE[3] = {"no_civil_darkness", "no_nautical_darkness",
                                  "no_astronomical_darkness"};
const char *const TWI_BELOW[3] = {"no_civil_twilight", "no_nautical_twilight",
                                  "no_astronomical_twilight"};

const int CHART_STEP_MIN = 10;  // minutes between the chart's samples

// The object's sample for the day search: altitude before refraction, the
// horizon of the dialogue's search (trnsit's threshold) and the hour angle.
void sample(void *ctx, double ut, evsample *s) {
    const struct target *tg = static_cast<const struct target *>(ctx);
    struct place pl;
    const double J = input_jd(ut);
    struct evalsetup es = setup_of(tg, J);
    evalat(&es, J, &pl);
    struct estimate est;
    // Of the whole estimate only the elevation threshold is used below; the events themselves come
    // from the day search.
    trnsit(pl.topo.ut, pl.topo.lha, pl.topo.dec, horizon_of(tg), es.where.glat, &pl, &est);
    s->alt = pl.topo.elevation;
    s->hzn = est.elevation_threshold;
    s->ha = pl.topo.lha * RTD;
}

// The same between exact reductions (ctx an isampler): the place
// interpolated at nodes, the topocentric place and the horizon exact.
struct isampler {
    const struct target *tg;
    // Each thread of run_table has its own interpolator, so a sampler must not be handed a pi that
    // another thread is using.
    placeinterp *pi;
};

void isample(void *ctx, double ut, evsample *s) {
    const isampler *is = static_cast<const isampler *>(ctx);
    struct topoplace tp;
    double geodist;
    is->pi->at(ut, &tp, &geodist, false);  // the search reads no azimuth
    s->alt = tp.elevation;
    s->hzn = horizon_elevation(horizon_of(is->tg), geodist);
    s->ha = tp.lha * RTD;
}

struct place place_at(const struct target *tg, double ut) {
    struct place pl;
    const double J = input_jd(ut);
    struct evalsetup es = setup_of(tg, J);
    evalat(&es, J, &pl);
    return pl;
}

// The zeroed flags are what make write_row leave the time, altitude and azimuth blank. The two
// texts are kept as pointers, not copied, so pass literals or the static name tables.
evrow state_row(long jdn, const char *event, const char *state) {
    evrow r;
    std::memset(&r, 0, sizeof r);
    r.jdn = jdn;
    r.event = event;
    r.state = state;
    return r;
}

// Leaves has_alt and has_az at 0; date_events sets one of them, altitude for a transit and azimuth
// for a crossing.
evrow event_row(long jdn, const char *event, double ut) {
    evrow r = state_row(jdn, event, "normal");
    r.has_time = 1;
    r.ut = ut;
    return r;
}

// The object's name without the record's padding, into buf.
const char *object_name(const struct target *tg, char *buf, size_t n) {
    // Stays in use for a kind not listed below, and for a star or orbit target whose record
    // pointer is null.
    const char *name = "object";
    if (tg->kind == TARGET_SUN) name = "Sun";
    else if (tg->kind == TARGET_MOON) name = "Moon";
    else if (tg->kind == TARGET_STAR && tg->star) name = tg->star->name;
    else if (tg->kind == TARGET_ORBIT && tg->orbit) name = tg->orbit->name;
    while (*name == ' ') name++;
    size_t len = std::strlen(name);
    while (len > 0 && name[len - 1] == ' ') len--;
    std::snprintf(buf, n, "%.*s", (int)len, name);
    return buf;
}

// On failure the buffer becomes an empty string, so callers can print it without testing for an
// error.
void civil_date(long jdn, char *buf, size_t n) {
    if (zone_date_iso(jdn, buf, n) < 0 && n > 0) buf[0] = '\0';
}

const char *const WEEKDAY[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

int write_row(FILE *out, int fmt, const tzone *z, const evrow &r) {
    char date[24], ut[48] = "", local[48] = "", alt[24] = "", az[24] = "";
    civil_date(r.jdn, date, sizeof date);
    // Both times from one instant, rounded to the second within the row's
    // date: an event in its last half second is not put on the next date.
    double t = r.ut;
    zlocal lt;
    // An event at 23:59:59.7 local time would round to 00:00:00 of the next date. Taking off half
    // a second gives 23:59:59.2, which prints as 23:59:59. The UT column is made from the same
    // shifted t, so the two columns keep agreeing.
    if (r.has_time && zone_local(z, t, 1, &lt) == 0 && lt.jdn > r.jdn) t -= 0.5 / 86400.0;
    if (r.has_time && (ut_iso(t, ut, sizeof ut) < 0 || zone_iso(z, t, local, sizeof local) < 0))
        return -1;
    // The numbers as printf's %.4f writes them.
    if (r.has_alt) alt[out_digits(alt, sizeof alt - 1, r.alt, 4)] = '\0';
    // The returned count is the place of the terminator, and the size passed is one less than the
    // array to leave room for it.
    if (r.has_az) az[out_digits(az, sizeof az - 1, r.az, 4)] = '\0';
    int n;
    if (fmt == FMT_CSV) {
        std::string line;
        // A missing time, altitude or azimuth is an empty string that still gets its comma, as in
        // 2026-06-21,rise_set,,,,,up_all_day. Nothing is quoted, since the fields are dates,
        // numbers and fixed words without commas.
        for (const char *f : {(const char *)date, r.event, (const char *)ut, (const char *)local,
                              (const char *)alt, (const char *)az, r.state}) {
            if (!line.empty()) line += ',';
            line += f;
        }
        line += "\r\n";
        n = std::fwrite(line.data(), 1, line.size(), out) == line.size() ? 0 : -1;
    } else if (fmt == FMT_JSON) {
        // Quotes a time, or writes a bare null for an empty one. The numbers skip this helper
        // because JSON numbers take no quotes.
        auto str = [](const char *s, char *b, size_t bn) {
            if (*s)
                std::snprintf(b, bn, "\"%s\"", s);
            else
                std::snprintf(b, bn, "null");
        };
        char jut[52], jlocal[52];
        str(ut, jut, sizeof jut);
        str(local, jlocal, sizeof jlocal);
        n = std::fprintf(out,
                         "{\"date\":\"%s\",\"event\":\"%s\",\"time_ut\":%s,\"time_local\":%s,"
                         "\"altitude\":%s,\"azimuth\":%s,\"state\":\"%s\"}\n",
                         date, r.event, jut, jlocal, *alt ? alt : "null", *az ? az : "null",
                         r.state);
    } else {
        char where[32] = "";
        // Altitude and azimuth share one column of the report. Rows from date_events carry at most
        // one of them; if both were set, the azimuth would overwrite the altitude.
        if (r.has_alt) std::snprintf(where, sizeof where, "alt %8.3f", r.alt);
        if (r.has_az) std::snprintf(where, sizeof where, "az  %8.3f", r.az);
        n = std::fprintf(out, "%-10s  %-18s  %-25s  %-20s  %-12s  %s\n", date, r.event, local, ut,
                         where, r.state);
    }
    return n < 0 ? -1 : 0;
}

// The Sun's sky through [t0, t1): bands between its crossings of the horizon
// and the twilight levels, each classed by the Sun's altitude at its middle.
void sky_bands(double t0, double t1, std::vector<chartband> *bands) {
    // The bands show the Sun's sky whatever object the chart is for, hence a target of its own
    // here.
    struct target sun = {TARGET_SUN, nullptr, nullptr};
    evday d;
    dayevents(sample, &sun, t0, t1, TWILIGHT, 3, &d);
    // With both ends among the cuts the bands cover the whole date, and a date without crossings
    // still gives one band.
    std::vector<double> cuts = {t0, t1};
    for (int k = 0; k < d.nlevels; k++)
        for (int i = 0; i < d.level[k].ncross; i++) cuts.push_back(d.level[k].ut[i]);
    std::sort(cuts.begin(), cuts.end());
    bands->clear();
    for (size_t i = 0; i + 1 < cuts.size(); i++) {
        if (!(cuts[i + 1] > cuts[i])) continue;
        evsample s;
        // At a cut the altitude equals a level and rounding could put it on either side; the
        // middle of the interval lies clear of both ends.
        sample(&sun, 0.5 * (cuts[i] + cuts[i + 1]), &s);
        int sky = s.alt > s.hzn ? SKY_DAY
                  : s.alt > -6.0 ? SKY_CIVIL
                  : s.alt > -12.0 ? SKY_NAUTICAL
                  : s.alt > -18.0 ? SKY_ASTRONOMICAL
                  : SKY_NIGHT;
        chartband b = {(cuts[i] - t0) * 24.0, (cuts[i + 1] - t0) * 24.0, sky};
        // Neighbours of the same class are joined by extending the last band, so a cut that
        // changes nothing leaves no seam.
        if (!bands->empty() && bands->back().sky == sky)
            bands->back().x1 = b.x1;
        else
            bands->push_back(b);
    }
}

// The chart of the first dates of the run, written to fp.
int write_chart(FILE *fp, const struct target *tg, const tzone *z, long jdn0, int ndays,
                const double *bounds) {
    struct dayplot {
        char label[40];
        std::vector<double> x, alt, tx, talt, tickx;
        std::vector<std::string> ticklabel;
        std::vector<const char *> tickptr;
        std::vector<chartband> bands;
    };
    // Sized once and not grown afterwards: each chartday points into the label and vectors of its
    // dayplot, and those pointers must hold until chart_svg returns.
    std::vector<dayplot> plots(ndays);
    std::vector<chartday> days(ndays);
    double horizon = 0.0;
    for (int k = 0; k < ndays; k++) {
        dayplot &p = plots[k];
        double t0 = bounds[k], t1 = bounds[k + 1];
        double hours = (t1 - t0) * 24.0;
        char date[24];
        civil_date(jdn0 + k, date, sizeof date);
        // A Julian day number plus one, modulo 7, counts from Sunday: 2451545 (1 January 2000)
        // gives 2451546 % 7 = 6, Saturday.
        std::snprintf(p.label, sizeof p.label, "%s %s", WEEKDAY[(jdn0 + k + 1) % 7], date);
        // A 24-hour date gives 144 steps and so 145 samples, both ends included; a 23-hour one
        // gives 138 steps. The 1e-9 keeps rounding noise in hours from adding a step.
        int n = (int)std::ceil(hours * 60.0 / CHART_STEP_MIN - 1e-9);
        for (int i = 0; i <= n; i++) {
            // When the date's length is no multiple of the step, the last sample is pulled back to
            // the date's end.
            double h = std::min(hours, i * CHART_STEP_MIN / 60.0);
            evsample s;
            sample(const_cast<struct target *>(tg), t0 + h / 24.0, &s);
            // The first sample's horizon stands for the whole chart, which draws a single horizon
            // value.
            if (k == 0 && i == 0) horizon = s.hzn;
            p.x.push_back(h);
            p.alt.push_back(s.alt);
        }
        evday d;
        dayevents(sample, const_cast<struct target *>(tg), t0, t1, nullptr, 0, &d);
        for (int i = 0; i < d.ntransit; i++) {
            p.tx.push_back((d.transit[i] - t0) * 24.0);
            p.talt.push_back(d.transit_alt[i]);
        }
        sky_bands(t0, t1, &p.bands);
        // Hour marks at the whole hours from the date's start whose local hour
        // is a multiple of three (at a clock change the marks follow the clock).
        for (int h = 0; h <= (int)std::floor(hours + 1e-9); h++) {
            zlocal lt;
            if (zone_local(z, t0 + h / 24.0, 1, &lt) != 0) return -1;
            // The midnight that closes the date reads as hour 0 of the next date, so it is
            // labelled 24 instead. On a date shortened by a jump from 02:00 to 03:00, h = 2 is
            // marked 03 and h = 23 is marked 24.
            bool end = h > 0 && lt.jdn != jdn0 + k;
            if (end) lt.hour = 24;
            if (lt.hour % 3 != 0 || lt.minute != 0) continue;
            char lab[8];
            std::snprintf(lab, sizeof lab, "%02d", lt.hour);
            p.tickx.push_back(h);
            p.ticklabel.push_back(lab);
        }
        // Taken only once ticklabel is complete: a push_back that moves the strings would leave
        // earlier c_str pointers dangling.
        for (const std::string &s : p.ticklabel) p.tickptr.push_back(s.c_str());
        chartday &c = days[k];
        c.label = p.label;
        c.hours = hours;
        c.npts = (int)p.x.size();
        c.x = p.x.data();
        c.alt = p.alt.data();
        c.nbands = (int)p.bands.size();
        c.bands = p.bands.data();
        c.ntransit = (int)p.tx.size();
        c.transit_x = p.tx.data();
        c.transit_alt = p.talt.data();
        c.nticks = (int)p.tickx.size();
        c.tick_x = p.tickx.data();
        c.tick_label = p.tickptr.data();
    }
    char title[256];
    char name[64];
    object_name(tg, name, sizeof name);
    std::snprintf(title, sizeof title, "%s from %.4f %c %.4f %c, local time %s", name,
                  std::fabs(glat), glat < 0 ? 'S' : 'N', std::fabs(tlong), tlong < 0 ? 'W' : 'E',
                  z->name);
    chartsheet sheet;
    sheet.title = title;
    sheet.object = name;
    sheet.horizon = horizon;
    sheet.ndays = ndays;
    sheet.days = days.data();
    return chart_svg(fp, &sheet);
}

// The table itself: the heading, then each date's rows.  0, or 1 with the
// message on err.
int run_table(const struct orlopts *o, const struct target *tg, const tzone *zp, long jdn0,
              int count, double start, FILE *out, FILE *err) {
    const tzone &z = *zp;
    int status = 0;
    if (o->format == FMT_CSV) {
        if (std::fprintf(out, "date,event,time_ut,time_local,altitude,azimuth,state\r\n") < 0)
            status = 1;
    } else if (o->format == FMT_REPORT) {
        char name[64];
        object_name(tg, name, sizeof name);
        const char *the = tg->kind == TARGET_SUN || tg->kind == TARGET_MOON ? "the " : "";
        if (std::fprintf(out, "Events of %s%s at %.4f %c %.4f %c, local time %s\n", the, name,
                         std::fabs(glat), glat < 0 ? 'S' : 'N', std::fabs(tlong),
                         tlong < 0 ? 'W' : 'E', z.name) < 0 ||
            std::fprintf(out, "%-10s  %-18s  %-25s  %-20s  %-12s  %s\n", "date", "event",
                         "local time", "UT", "where", "state") < 0)
            status = 1;
    }
    // The dates are searched ahead by the threads, each a run of successive
    // dates through its own reader and interpolation (whose nodes the dates
    // of a run share), and written here in order; a batch at a time, so that
    // no count asks for memory.
    struct dated {
        // State 3 also occurs, when date_events returns -2; the value indexes the table of
        // messages further down.
        int state;  // 0 rows, 1 beyond the zone's calendar, 2 the search failed
        int n;
        evrow rows[EVROWS_MAX];
        std::exception_ptr fault;
    };
    const int nthreads = count < 64 ? 1 : threads_for(count);
    const struct evalsetup es0 = setup_of(tg, input_jd(start));
    // The first thread keeps the reader of es0, so one reader fewer than threads is needed; thread
    // t takes number t - 1.
    dereaders readers(*es0.eph, nthreads - 1);
    std::vector<placeinterp> pis;
    for (int t = 0; t < nthreads; t++) {
        struct evalsetup es = es0;
        if (t > 0) es.eph = &readers.v[(size_t)(t - 1)];
        pis.emplace_back(es, placeinterp::step_for(*tg), input_jd);
    }
    // Runs on a worker, where an escaping exception would end the program. It is stored with its
    // date instead and thrown again by the writing loop, so that the earliest failing date is the
    // one reported, after the rows of the dates before it.
    auto search_date = [&](int k, placeinterp &pi, dated *d) {
        try {
            double t0, t1;
            d->state = 0;
            if (zone_day(&z, jdn0 + k, &t0, &t1) != 0) {
                d->state = 1;
            } else if (!(t1 > t0)) {  // a date the zone leaves out (a change of the date line)
                d->rows[0] = state_row(jdn0 + k, "date", "no_such_date");
                d->n = 1;
            } else if ((d->n = date_events(tg, jdn0 + k, t0, t1, d->rows, &pi)) < 0) {
                d->state = d->n == -2 ? 3 : 2;
            }
        } catch (...) {
            d->fault = std::current_exception();
        }
    };
    const int RUN = 128, BATCH = RUN * nthreads;
    std::vector<dated> done;
    for (int b0 = 0; b0 < count && status == 0; b0 += BATCH) {
        const int b1 = std::min(count, b0 + BATCH);
        done.assign((size_t)(b1 - b0), dated{});
        // Rounded up so that the shares cover the batch: 10 dates on 4 threads give shares of 3,
        // 3, 3 and 1. The test against b1 in work cuts the last share short.
        const int per = (b1 - b0 + nthreads - 1) / nthreads;
        auto work = [&](int t) {
            for (int k = b0 + t * per; k < b1 && k < b0 + (t + 1) * per; k++)
                search_date(k, pis[(size_t)t], &done[(size_t)(k - b0)]);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < nthreads; t++) pool.emplace_back(work, t);
        // The calling thread takes the first share itself. Workers write separate elements of
        // done, which is read only after the joins.
        work(0);
        for (auto &t : pool) t.join();
        for (int k = b0; k < b1 && status == 0; k++) {
            const dated &d = done[(size_t)(k - b0)];
            if (d.fault) std::rethrow_exception(d.fault);
            if (d.state != 0) {
                char date[24];
                civil_date(jdn0 + k, date, sizeof date);
                static const char *const why[] = {
                    "", "the date lies beyond the time zone's calendar",
                    "the search of the date's events failed",
                    "more crossings of a level than a date's table keeps"};
                std::fprintf(err, "orl430: %s: %s\n", date, why[d.state]);
                // Leaves at once because the message is already out; the write-error message below
                // belongs to output failures. Rows of earlier dates remain written.
                return 1;
            }
            for (int i = 0; i < d.n && status == 0; i++)
                if (write_row(out, o->format, &z, d.rows[i]) != 0) status = 1;
        }
    }
    // Buffered output may fail only when flushed, so the flush comes before success is reported.
    if (status == 0 && std::fflush(out) != 0) status = 1;
    if (status != 0) std::fprintf(err, "orl430: cannot write the events table: %s\n", std::strerror(errno));
    return status;
}

}  // namespace

bool servedspan(const struct target *tg, double *J0, double *J1) {
    int rows[5] = {10, 3, 11, 12, 0};
    // The fifth slot stays 0, which the loop skips, unless the orbit's body has a row of its own
    // in the ephemeris file.
    if (tg && tg->kind == TARGET_ORBIT && tg->orbit && tg->orbit->derow > 0) rows[4] = tg->orbit->derow;
    *J0 = -1e300;
    *J1 = 1e300;
    for (int row : rows) {
        double a, b;
        if (row == 0) continue;
        // J0 and J1 may already be narrowed when this fails, so callers may use them only after a
        // true return.
        if (despan(row, &a, &b) != 0) return false;
        *J0 = std::max(*J0, a);
        *J1 = std::min(*J1, b);
    }
    return true;
}

double input_jd(double ut) {
    if (jdflag != 1) return ut;  // the input is UT, or TDT is taken for UT
    double jd = ut;
    // Delta T is wanted at the very date being computed, so the sum is repeated with the improved
    // date. A Delta T of 69 s adds about 0.0008 day, which hardly changes Delta T itself, and
    // three passes are ample.
    for (int i = 0; i < 3; i++) jd = ut + deltat(julian_year(jd)) / 86400.0;
    return jd;
}

int date_events(const struct target *tg, long jdn, double t0, double t1, struct evrow *rows,
                placeinterp *pi) {
    if (!tg || !rows) return -1;
    const bool sun = tg->kind == TARGET_SUN;
    evday d;
    isampler is = {tg, pi};
    // Objects other than the Sun pass no twilight levels, which leaves the horizon alone as level
    // 0.
    if (dayevents(pi ? isample : sample, pi ? (void *)&is : const_cast<struct target *>(tg), t0,
                  t1, TWILIGHT, sun ? 3 : 0, &d) != 0)
        return -1;
    // Crossings or transits beyond what a day keeps are said, not dropped.
    bool lost = d.lost_transits > 0;
    for (int k = 0; k < d.nlevels; k++) lost = lost || d.level[k].lost > 0;
    // Returned before any row is written, so a date is refused whole rather than listed
    // incompletely.
    if (lost) return -2;
    int n = 0;
    std::vector<evrow> timed;
    for (int k = 0; k < d.nlevels; k++) {
        const evlevel &L = d.level[k];
        const char *up = k == 0 ? "rise" : TWI_BEGIN[k - 1];
        const char *down = k == 0 ? "set" : TWI_END[k - 1];
        if (L.ncross == 0) {
            const char *state;
            // up0 tells on which side of the uncrossed level the object stays. A Sun that does not
            // sink to -18 degrees gives the row "astronomical" with no_astronomical_darkness.
            if (k > 0)
                state = L.up0 ? TWI_ABOVE[k - 1] : TWI_BELOW[k - 1];
            else if (sun)
                state = L.up0 ? "polar_day" : "polar_night";
            else
                state = L.up0 ? "up_all_day" : "down_all_day";
            rows[n++] = state_row(jdn, k == 0 ? "rise_set" : TWI_NAME[k - 1], state);
            continue;
        }
        bool rose = false, set = false;
        for (int i = 0; i < L.ncross; i++) {
            evrow r = event_row(jdn, L.rising[i] ? up : down, L.ut[i]);
            r.has_az = 1;
            if (pi) {
                struct topoplace tp;
                double geodist;
                pi->at(L.ut[i], &tp, &geodist);
                r.az = tp.azimuth;
            } else {
                r.az = place_at(tg, L.ut[i]).topo.azimuth;
            }
            timed.push_back(r);
            (L.rising[i] ? rose : set) = true;
        }
        // A level crossed in one direction only still reports the other: a Moon that rises on this
        // date but sets after midnight gets a "set" row with state none.
        if (!rose) rows[n++] = state_row(jdn, up, "none");
        if (!set) rows[n++] = state_row(jdn, down, "none");
    }
    if (d.ntransit == 0) rows[n++] = state_row(jdn, "transit", "none");
    for (int i = 0; i < d.ntransit; i++) {
        evrow r = event_row(jdn, "transit", d.transit[i]);
        r.has_alt = 1;
        r.alt = d.transit_alt[i];
        timed.push_back(r);
    }
    // State rows already stand in rows, so only timed events are sorted. Stability keeps events of
    // equal instant in the order of the levels, with transits last.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const evrow &a, const evrow &b) { return a.ut < b.ut; });
    for (const evrow &r : timed)
        if (n < EVROWS_MAX) rows[n++] = r;
    return n;
}

int events_zone(const struct orlopts *o, struct tzone *z, FILE *err) {
    char text[128];
    if (!o->has_tz) {
        std::snprintf(text, sizeof text, "UTC");
    } else if (o->tz.isoffset) {
        // Sign and size are split because division would carry the minus into both parts: -210
        // minutes gives m = 210 and the text -03:30.
        int m = std::abs(o->tz.offset);
        std::snprintf(text, sizeof text, "%c%02d:%02d", o->tz.offset < 0 ? '-' : '+', m / 60, m % 60);
    } else {
        std::snprintf(text, sizeof text, "%s", o->tz.name ? o->tz.name : "");
    }
    if (zone_parse(text, z) != 0) {
        std::fprintf(err, "orl430: --tz %s: no such time zone in the system's tz database\n", text);
        return -1;
    }
    return 0;
}

long events_first_date(const struct orlopts *o, const struct tzone *z) {
    if (!o->start.isjd) {
        // The written date is taken as a local date as it stands; a time of day in --start has no
        // effect.
        return zone_jdn(o->start.year, o->start.month, o->start.day);
    }
    zlocal lt;
    double ut = o->start.jd;
    if (jdflag == 1) {
        double Y = julian_year(ut);
        // The reverse of input_jd. One step is enough here, since the date given is already in the
        // scale at which Delta T is evaluated.
        ut -= deltat(Y) / 86400.0;
    }
    if (zone_local(z, ut, 1, &lt) != 0) return -1;
    return lt.jdn;
}

int eventsrun(const struct orlopts *o, const struct target *tg, FILE *out, FILE *chart, FILE *err) {
    if (o->has_columns) {
        std::fprintf(err, "orl430: --columns does not apply to --events, whose columns are fixed\n");
        return 1;
    }
    if (o->has_step && o->step != 1.0) {
        std::fprintf(err, "orl430: --events tabulates successive civil dates; --step must be 1 day\n");
        return 1;
    }
    tzone z;
    if (events_zone(o, &z, err) != 0) return 1;
    long jdn0 = events_first_date(o, &z);
    int count = o->count < 1 ? 1 : o->count;
    if (o->has_end && jdn0 >= 0) {
        // The dates that begin before --end: its own date too when --end
        // falls after its first instant.
        struct orlopts e = *o;
        // A copy of the options with --end in place of --start lets the same function find the
        // local date of the end.
        e.start = o->end;
        long jdn1 = events_first_date(&e, &z);
        double d0, d1, endut = o->end.jd;
        if (o->end.isjd && jdflag == 1) endut -= deltat(julian_year(endut)) / 86400.0;
        bool later = o->end.isjd ? zone_day(&z, jdn1, &d0, &d1) == 0 && endut > d0
                                 : o->end.hour || o->end.minute || o->end.second > 0.0;
        // From 1 March to 4 March 00:00 gives 3 dates; to 4 March 06:00 the end's own date has
        // begun, and there are 4.
        long n = jdn1 < 0 ? -1 : jdn1 - jdn0 + (later ? 1 : 0);
        if (n < 1 || n > 10000000) {
            std::fprintf(err, "orl430: --end: no civil date lies between --start and --end\n");
            return 1;
        }
        count = (int)n;
    }
    const int ndays = std::min(count, CHART_MAXDAYS);
    double bounds[CHART_MAXDAYS + 1], last0, last1;
    // The negative date is tested first, so the zone functions are not asked about it. Checking
    // the last date here stops a run that leaves the calendar before its heading is written.
    if (jdn0 < 0 || zone_days(&z, jdn0, ndays, bounds) != 0 ||
        zone_day(&z, jdn0 + count - 1, &last0, &last1) != 0) {
        std::fprintf(err, "orl430: --start: the dates lie beyond the time zone's calendar\n");
        return 1;
    }
    // The last date checked against the ephemeris before work starts.
    double J0, J1;
    // A single date, or a file whose span cannot be told, skips this early check; a failure then
    // surfaces as a deerror caught below.
    if (count > 1 && servedspan(tg, &J0, &J1)) {
        double tt = jdflag == 0 ? last1 : last1 + deltat(julian_year(last1)) / 86400.0;
        // Written as a negation so that a NaN also counts as out of range.
        if (!(tt <= J1)) {
            char date[24];
            civil_date(jdn0 + count - 1, date, sizeof date);
            std::fprintf(err, "orl430: the ephemeris %s cannot serve the last date, %s: it covers JD "
                              "%.1f to %.1f TT\n", shown_name(defile).c_str(), date, J0, J1);
            return 1;
        }
    }
    // Cleared during the evaluations and put back at the end, also after a deerror, which is
    // caught before that point.
    int prtsave = prtflg;
    prtflg = 0;
    int status = 0;
    try {
        status = run_table(o, tg, &z, jdn0, count, bounds[0], out, err);
        // The chart is started only after the table has been written and flushed without error.
        if (status == 0 && chart && write_chart(chart, tg, &z, jdn0, ndays, bounds) != 0) {
            std::fprintf(err, "orl430: --chart %s: %s\n", o->chart, std::strerror(errno ? errno : EIO));
            status = 1;
        }
    } catch (const deerror &e) {
        if (e.kind == DE_ABSENT) {
            std::fprintf(err, "orl430: %s\n", e.line);
        } else {
            defailed(e, err);
            std::fprintf(err, "orl430: the ephemeris %s cannot serve JD %.7f TT\n",
                         defile[0] ? shown_name(defile).c_str() : "(none)", e.J);
        }
        status = 1;
    }
    prtflg = prtsave;
    return status;
}
