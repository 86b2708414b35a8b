// The tabulation driver: the dialogue on the console and the loop over the
// tabulation dates.
#include "console/orl200.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "constellations/constel.h"
#include "core/answer.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "librations/librations.h"
#include "reduction/evaluate.h"
#include "time/deltat.h"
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

// The object of the dialogue's object number (elobject set for it).
static struct target target_of(int num) {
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
static int eventsok(const struct events *e) {
    return !e->found || (std::isfinite(e->t_trnsit) && std::isfinite(e->t_rise) &&
                         std::isfinite(e->t_set) && std::isfinite(e->elevation_trnsit));
}

// The events of the date being tabulated: the search and its report, then
// the date restored.  False, with nothing shown, when they could not be
// computed.
static bool events_of(const struct target *tg) {
    const double J0 = JD, TDT0 = TDT, UT0 = UT;
    const int prtsave = prtflg;
    struct evaluator ev = {evalat, const_cast<struct target *>(tg), horizon_of(tg)};
    struct events evs;
    iter_trnsit(&ev, UT0, &evs);
    const bool ok = eventsok(&evs);
    if (ok) showevents(&evs, J0);
    JD = J0;
    TDT = TDT0;
    UT = UT0;
    prtflg = 0;
    update();
    prtflg = prtsave;
    return ok;
}

// One tabulation date: date lines, the answer file's record, the Earth, the
// object's report and its events.  A place or events that could not be
// computed (a degenerate record of the file) are said in one line instead
// of being reported; the answer file then gets no record of the date and
// the result is false.
static bool tabulate(const struct target *tg) {
    printf("\nJD %.2f,  ", JD);
    update();
    ansdate(JD);
    kepler(TDT, &earth, rearth, eapolar);
    struct place pl;
    // A silent evaluation first, so that nothing of a place that is not a
    // place is printed; it leaves the date and the Earth set again.
    evalat(const_cast<struct target *>(tg), JD, &pl);
    if (!placeok(&pl)) {
        printf("Error, the object's place could not be computed for this date.\n");
        ansdrop();
        return false;
    }
    kepler(TDT, &earth, rearth, eapolar);
    reduce_target(tg, &pl);
    if (!events_of(tg)) {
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

int orlmain(void) {
    if (kinit() == KINIT_JDFLAG) {
        printf("Illegal jdflag\n");
        return 0;
    }
    deask = askdefile;
    try {
        return dialogue();
    } catch (const deerror &) {
        printf("Error, DE file boundary violation\n");
        return quit();
    }
}

static int dialogue(void) {

    for (;;) {
        // Date entry.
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
            case 1: elobject = &mercury; break;
            case 2: elobject = &venus; break;
            case 3:
                elobject = nullptr;
                printf("\n                   The Moon\n");
                break;
            case 4: elobject = &mars; break;
            case 5: elobject = &jupiter; break;
            case 6: elobject = &saturn; break;
            case 7: elobject = &uranus; break;
            case 8: elobject = &neptune; break;
            case 9: elobject = &pluto; break;
            case 10: elobject = &test; break;
            case 11:
                librations(JD);
                restart = true;
                break;
            case 88:
                elobject = &fstar;
                rd = getstar(&fstar);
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
        if (objnum == 88) {
            // One tabulation at the starting date for each star read, until
            // a read fails.
            for (;;) {
                showcname(fstar.name);
                jdstart = JD;
                itab = 0;
                JD = jdstart;
                if (!tabulate(&tg)) break;
                elobject = &fstar;
                int rd = getstar(&fstar);
                if (input_ended()) return quit();
                if (rd != 0) {
                    printf("Operator error.\n");
                    break;
                }
            }
            continue;
        }

        if (elobject) printf("\n                  %s\n", ((struct orbit *)elobject)->name);
        jdstart = JD;
        for (itab = 0; itab < ntab; itab++) {
            JD = jdstart + (double)itab * djd;
            if (!tabulate(&tg)) break;
        }
    }
}
