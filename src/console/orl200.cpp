// The tabulation driver: the dialogue on the console and the loop over the
// tabulation dates.
#include "console/orl200.h"
#include "console/session.h"

#include "console/options.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/dms.h"
#include "console/kfiles.h"
#include "constellations/constel.h"
#include "console/answer.h"
#include "core/text.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "librations/librations.h"
#include "reduction/evaluate.h"
#include "time/calendar.h"
#include "time/deltat.h"
#include "console/printing.h"
#include "console/out.h"
#include "console/report.h"
#include "topocentric/trnsit.h"

// Dialogue values kept from one pass to the next.
static double djd = 1.0;
static int ntab = 1;
static double jdstart = 0.0;
static int itab = 0;

// Closes the answer file; the program then ends with status 0.
static int quit(void) {
    fflush(stdout);
    ansclose();
    return 0;
}

struct orbit *planet_of(int num) {
    static struct orbit *const records[] = {nullptr, &mercury, &venus,  nullptr, &mars, &jupiter,
                                            &saturn, &uranus,  &neptune, &pluto,  &test};
    return (num >= 0 && num <= 10) ? records[num] : nullptr;
}

struct target target_of(int num) {
    struct target tg = {TARGET_ORBIT, nullptr, nullptr};
    if (num == 0)
        tg.kind = TARGET_SUN;
    else if (num == 3)
        tg.kind = TARGET_MOON;
    else if (num == 88) {
        tg.kind = TARGET_STAR;
        tg.star = static_cast<struct star *>(elobject);
    } else
        tg.orbit = static_cast<struct orbit *>(elobject);
    return tg;
}

// Non-zero when the events found are dates (or -1, none) that can be shown.
int eventsok(const struct events *e) {
    return !e->found || (std::isfinite(e->t_trnsit) && std::isfinite(e->t_rise) &&
                         std::isfinite(e->t_set) && std::isfinite(e->elevation_trnsit));
}

struct site config_site(void) { return make_site(tlong, glat, tlat, trho, attemp, atpress); }

struct evalsetup setup_of(const struct target *tg, double J) {
    dereader &r = deopen(J);
    return evalsetup{tg, config_site(), timescale{jdflag, dtgiven}, &r, false};
}

bool fk5_said = false;

void events_from(struct evalsetup es, double J, double ut, const struct place *pl,
                 struct events *evs) {
    es.lean = true;  // the search reads only the place and the altitude
    struct evalkept kept = {&es, J, pl ? *pl : place{}};
    struct evaluator ev = {evalat, &es, horizon_of(es.tg), es.where.glat};
    if (pl) ev = {evalat_kept, &kept, horizon_of(es.tg), es.where.glat};
    iter_trnsit(&ev, ut, evs);
}

// Searches the events of the date being tabulated, shows them when show
// is set and they are dates, then sets the date again silently.  pl, when
// not null, is the place of that date, served to the search at that
// instant; found, when not null, the events already searched.  False when
// the events are not numbers.
static bool search_events(const struct target *tg, const struct place *pl, struct events *evs,
                          bool show, const struct events *found = nullptr) {
    const double J0 = JD, UT0 = UT;
    const int prtsave = prtflg;
    if (found)
        *evs = *found;
    else
        events_from(setup_of(tg, TDT), J0, UT0, pl, evs);
    const bool ok = eventsok(evs);
    if (show && ok) showevents(evs, J0);
    prtflg = 0;
    dateline(J0);
    prtflg = prtsave;
    return ok;
}

bool findevents(const struct target *tg, struct events *evs, const struct place *pl) {
    return search_events(tg, pl, evs, false);
}

namespace {

// What a date's report computes, on this thread or ahead on another: the place and
// the events of the date, or the failure that stopped the place (fault) or,
// after it, the events (events_fault); when printed, the place's lines
// (text) and its answer fields (ans) too.
struct reckoned {
    struct place pl;
    struct events evs;
    std::exception_ptr fault, events_fault;
    std::string text, ans;
};

// The place and events of tg at the input-scale date J, as tabulate computes
// them, through the reader rd; with print, the lines and fields tabulate
// prints of the place.
void reckon(const struct target *tg, double J, dereader &rd, bool print, reckoned *r) {
    const timescale ts = {jdflag, dtgiven};
    struct evalsetup es = {tg, config_site(), ts, &rd, false};
    try {
        evalat(&es, J, &r->pl);
        if (!placeok(&r->pl)) return;
        if (print) {
            out_capture(&r->text);
            print_place(r->pl);
            print_topo(r->pl.topo);
            out_capture(nullptr);
            r->ans = ansfields_of(r->pl);
        }
    } catch (...) {
        out_capture(nullptr);
        r->fault = std::current_exception();
        return;
    }
    // A search that fails (past the file's end, say) fails after the place
    // is printed, as on this thread.
    try {
        events_from(es, J, make_instant(J, ts).ut, &r->pl, &r->evs);
    } catch (...) {
        r->events_fault = std::current_exception();
    }
}

}  // namespace

static bool tabulate_with(const struct target *tg, const reckoned *done) {
    out_s("\nJD ");
    out_f(JD, 2);
    out_s(",  ");
    out_end();
    dateline(JD);
    // A body the file lacks ends the pass here, before the record begins.
    deready(tg->kind == TARGET_ORBIT ? tg->orbit : nullptr);
    ansdate(JD);
    // The date's one evaluation, made here unless a thread made it ahead;
    // nothing of a place that is not a place (a degenerate record) reaches
    // the printing.  The search starts from it.
    reckoned here;
    if (!done) {
        reckon(tg, JD, deopen(TDT), prtflg != 0, &here);
        done = &here;
    }
    if (done->fault) std::rethrow_exception(done->fault);
    const struct place &pl = done->pl;
    if (pl.fk5 && !fk5_said) {
        printf("Converting to FK5 system\n");
        fk5_said = true;
    }
    if (!placeok(&pl)) {
        printf("Error, the object's place could not be computed for this date.\n");
        ansdrop();
        return false;
    }
    if (prtflg) {
        out_end();
        fwrite(done->text.data(), 1, done->text.size(), stdout);
        ansappend(done->ans);
    }
    struct events evs;
    if (done->events_fault) std::rethrow_exception(done->events_fault);
    if (!search_events(tg, &pl, &evs, true, &done->evs)) {
        printf("Error, rise, transit and set could not be computed for this date.\n");
        ansdrop();
        return false;
    }
    printf("\n");
    ansend();
    return true;
}

bool tabulate(const struct target *tg) { return tabulate_with(tg, nullptr); }

int work_threads = 0;

int threads_for(int n, int most) {
    int t = work_threads;
    if (t <= 0) {
        t = (int)std::thread::hardware_concurrency();
        if (t > most) t = most;
    }
    if (t < 1 || n < 8) t = 1;
    return t;
}

int tabulate_dates(const struct target *tg, double jd0, double step, int n) {
    // The first date alone: it opens the file (and may ask for one).
    if (n <= 0) return 0;
    JD = jd0;
    if (!tabulate(tg)) return 0;
    // The threads format each date's place too; this one prints the dates in
    // order, with their events.  Beyond eight threads the report comes no
    // sooner (measured), so by default no more.
    const int nthreads = threads_for(n, 8);
    dereader *main = demain();
    if (nthreads <= 1 || !main) {
        for (int i = 1; i < n; i++) {
            JD = jd0 + (double)i * step;
            if (!tabulate(tg)) return i;
        }
        return n;
    }
    // The dates after it are reckoned ahead by the threads, each through its
    // own reader and a run of successive dates at a time (so that its cache
    // holds the records they share), while this thread prints them in order;
    // at most WINDOW dates ahead of the printing are held.
    dereaders readers(*main, nthreads);
    const int RUN = 16, WINDOW = 64 * nthreads;
    std::vector<reckoned> ring((size_t)WINDOW);
    std::vector<char> ready((size_t)WINDOW, 0);
    std::mutex m;
    std::condition_variable cv, cv_main;  // the threads wait on cv, this one on cv_main
    const bool print = prtflg != 0;  // as it stays while the dates are printed
    int claimed = 1;  // the first date not yet taken by a thread
    int printed = 1;  // the first date not yet printed
    int awaited = -1;  // the date this thread waits for, if any: the last of a run
    bool stop = false;
    auto work = [&](int t) {
        for (;;) {
            int i0, i1;
            {
                std::unique_lock<std::mutex> lk(m);
                cv.wait(lk, [&] { return stop || claimed >= n || claimed + RUN <= printed + WINDOW; });
                if (stop || claimed >= n) return;
                i0 = claimed;
                i1 = std::min(n, i0 + RUN);
                claimed = i1;
            }
            for (int i = i0; i < i1; i++) {
                reckon(tg, jd0 + (double)i * step, readers.v[(size_t)t], print, &ring[(size_t)(i % WINDOW)]);
                bool wake;
                {
                    std::lock_guard<std::mutex> lk(m);
                    ready[(size_t)(i % WINDOW)] = 1;
                    wake = i == awaited;
                }
                if (wake) cv_main.notify_one();
            }
        }
    };
    std::vector<std::thread> pool;
    struct joiner {
        std::vector<std::thread> &pool;
        std::mutex &m;
        std::condition_variable &cv;
        bool &stop;
        ~joiner() {
            {
                std::lock_guard<std::mutex> lk(m);
                stop = true;
            }
            cv.notify_all();
            for (auto &t : pool) t.join();
        }
    } joining{pool, m, cv, stop};
    for (int t = 0; t < nthreads; t++) pool.emplace_back(work, t);
    for (int i = 1; i < n; i++) {
        reckoned r;
        {
            std::unique_lock<std::mutex> lk(m);
            if (!ready[(size_t)(i % WINDOW)]) {
                // Woken once the whole run of dates that holds i is done (one
                // thread reckons it in order), not once a date.
                awaited = std::min(n - 1, 1 + ((i - 1) / RUN + 1) * RUN - 1);
                cv_main.wait(lk, [&] { return ready[(size_t)(awaited % WINDOW)] != 0; });
                awaited = -1;
            }
            r = std::move(ring[(size_t)(i % WINDOW)]);
            ready[(size_t)(i % WINDOW)] = 0;
            ring[(size_t)(i % WINDOW)] = reckoned{};
        }
        JD = jd0 + (double)i * step;
        const bool ok = tabulate_with(tg, &r);
        {
            std::lock_guard<std::mutex> lk(m);
            printed = i + 1;
        }
        if (i % RUN == 0) cv.notify_one();  // room for one more run of dates: one thread takes it
        if (!ok) return i;
    }
    return n;
}

// The dialogue; a date outside the DE file ends it.
static int dialogue(void);
static bool passes(const struct target *tg);

// Calendar date of J as "2000 January 1" (Gregorian from 1582 October 15,
// Julian before, as the date lines have it).
static void caldate(double J, char *buf, size_t n) {
    long long year;
    int month, day;
    jdndate((long long)std::floor(J + 0.5), &year, &month, &day);
    snprintf(buf, n, "%lld %s %d", year, months[month - 1], day);
}

// The messages of a DE file failure that ends the program.
void defailed(const deerror &e, FILE *to) {
    if (e.kind == DE_CORRUPT) {
        fprintf(to, "Error, %s\n", e.line);
        return;
    }
    fprintf(to, "Error, DE file boundary violation\n");
    if (e.kind == DE_READ) {
        fprintf(to, "%s\n", e.line);
    } else if (e.spanned) {
        char d0[64], d1[64];
        caldate(e.J0, d0, sizeof d0);
        caldate(e.J1, d1, sizeof d1);
        fprintf(to, "DE file <%s> holds %s from %s to %s (JD %.1f to %.1f)%s\n", shown_name(defile).c_str(),
               debody(e.row), d0, d1, e.J0, e.J1,
               e.J >= e.J0 && e.J <= e.J1 ? ", with a gap at this date" : "");
    }
}

int orlmain(const struct orlopts *o) {
    if (kinit(o) == KINIT_JDFLAG) {
        printf("Illegal jdflag\n");
        return 0;
    }
    deask = askdefile;
    desay = sayline;
    try {
        return dialogue();
    } catch (const deerror &e) {
        defailed(e, stdout);
        return quit();
    }
}

static int dialogue(void) {

    for (;;) {
        // Date entry; what the last pass wrote is in the answer file first.
        ansflush();
        prtflg = 1;
        printf("Enter starting date of tabulation\n");
        JD = zgetdate();
        if (input_ended()) return quit();
        JD += gethms(JD);
        if (input_ended()) return quit();
        update();
        printf("Julian day %.7f\n", JD);

        getinterval("Enter interval between tabulations in days", &djd);
        if (input_ended()) return quit();
        getnum("Number of tabulations to display", &ntab, intfmt);
        if (input_ended()) return quit();
        if (ntab <= 0) ntab = 1;

        bool restart = false;  // back to the date entry
        for (;;) {             // the object prompt
            getnum("Planet number 0-9 or 88 to read star, 99 to read orbit",
                   &objnum, intfmt);
            if (input_ended()) return quit();

            int rd = 0;
            switch (objnum) {
            case -1:
                return quit();
            case 0:
                elobject = nullptr;
                printf("\n                   The Sun\n");
                break;
            case 3:
                elobject = nullptr;
                printf("\n                   The Moon\n");
                break;
            case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
                elobject = planet_of(objnum);
                break;
            case 11:
                librations(JD);
                restart = true;
                break;
            case 88:
                elobject = &fstar;
                rd = getstar(&fstar);
                fk5_said = false;
                break;
            case 99:
                elobject = &forbit;
                rd = getorbit(&forbit);
                break;
            default:
                printf("Operator error.\n");
                restart = true;
                break;
            }
            if (input_ended()) return quit();
            if (restart) break;
            if (rd == 1) continue;  // the Earth's elements were replaced
            if (rd != 0) {
                printf("Operator error.\n");
                restart = true;
            }
            break;
        }
        if (restart) continue;

        const struct target tg = target_of(objnum);
        try {
            if (passes(&tg)) return quit();
        } catch (const deerror &e) {
            // A damaged record fails this date only, as a date without data.
            if (e.kind == DE_CORRUPT) {
                defailed(e, stdout);
                continue;
            }
            if (e.kind != DE_ABSENT) throw;
            printf("%s\n", e.line);  // only this object fails
        }
    }
}

// The tabulations of one pass: each star read in turn, or ntab dates of
// the object.  True when the input ended.
static bool passes(const struct target *tg) {
    if (objnum == 88) {
        // One tabulation at the starting date for each star read, until a
        // read fails.
        for (;;) {
            showcname(fstar.name);
            jdstart = JD;
            itab = 0;
            JD = jdstart;
            if (!tabulate(tg)) break;
            elobject = &fstar;
            ansflush();
            int rd = getstar(&fstar);
            fk5_said = false;
            if (input_ended()) return true;
            if (rd != 0) {
                printf("Operator error.\n");
                break;
            }
        }
        return false;
    }

    if (elobject) {
        char shown[sizeof(((struct orbit *)elobject)->name)];
        printf("\n                  %s\n",
               headingname(((struct orbit *)elobject)->name, shown, sizeof shown));
    }
    jdstart = JD;
    itab = tabulate_dates(tg, jdstart, djd, ntab);
    return false;
}
