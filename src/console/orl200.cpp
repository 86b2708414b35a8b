// The tabulation driver: the dialogue on the console and the loop over the
// tabulation dates.
#include "console/orl200.h"

#include "console/options.h"

#include <cmath>
#include <cstdio>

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

// Searches the events of the date being tabulated, shows them when show
// is set and they are dates, then sets the date again silently.  pl, when
// not null, is the report's place of that date, served to the search at
// that instant.  False when the events are not numbers.
static bool search_events(const struct target *tg, const struct place *pl, struct events *evs,
                          bool show) {
    const double J0 = JD, UT0 = UT;
    const int prtsave = prtflg;
    struct evalsetup es = setup_of(tg, TDT);
    es.lean = true;  // the search reads only the place and the altitude
    struct evalkept kept = {&es, J0, pl ? *pl : place{}};
    struct evaluator ev = {evalat, &es, horizon_of(tg), glat};
    if (pl) ev = {evalat_kept, &kept, horizon_of(tg), glat};
    iter_trnsit(&ev, UT0, evs);
    const bool ok = eventsok(evs);
    if (show && ok) showevents(evs, J0);
    prtflg = 0;
    dateline(J0);
    prtflg = prtsave;
    return ok;
}

bool findevents(const struct target *tg, struct events *evs) {
    return search_events(tg, nullptr, evs, false);
}

bool tabulate(const struct target *tg) {
    out_s("\nJD ");
    out_f(JD, 2);
    out_s(",  ");
    out_end();
    dateline(JD);
    // A body the file lacks ends the pass here, before the record begins.
    deready(tg->kind == TARGET_ORBIT ? tg->orbit : nullptr);
    ansdate(JD);
    // The date's one evaluation; nothing of a place that is not a place (a
    // degenerate record) reaches the printing.  The search starts from it.
    struct evalsetup es = setup_of(tg, TDT);
    struct place pl;
    evalat(&es, JD, &pl);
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
        print_place(pl);
        ansplace(pl);
        print_topo(pl.topo);
    }
    struct events evs;
    if (!search_events(tg, &pl, &evs, true)) {
        printf("Error, rise, transit and set could not be computed for this date.\n");
        ansdrop();
        return false;
    }
    printf("\n");
    ansend();
    return true;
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
        fprintf(to, "DE file <%s> holds %s from %s to %s (JD %.1f to %.1f)%s\n", defile,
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
    for (itab = 0; itab < ntab; itab++) {
        JD = jdstart + (double)itab * djd;
        if (!tabulate(tg)) break;
    }
    return false;
}
