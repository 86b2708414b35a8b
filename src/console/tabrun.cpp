// The command line: the dialogue with the options' settings, or a table
// run that computes each date once and prints it as the report or as a
// table.
#include "console/tabrun.h"
#include "console/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/catrun.h"
#include "console/checkeph.h"
#include "console/eclrun.h"
#include "console/eventstab.h"
#include "console/kfiles.h"
#include "console/names.h"
#include "console/orl200.h"
#include "console/phenomtab.h"
#include "console/paths.h"
#include "console/physgeom.h"
#include "constellations/constel.h"
#include "core/angles.h"
#include "core/constants.h"
#include "core/records.h"
#include "core/text.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/kernels.h"
#include "ephemeris/lunpck.h"
#include "librations/librations.h"
#include "physical/physical.h"
#include "reduction/iau2006.h"
#include "time/calendar.h"
#include "time/deltat.h"
#include "time/zone.h"
#include "console/printing.h"
#include "console/report.h"

namespace {

// Length of a run's closing message.
constexpr size_t MSGLEN = 4608;

// Copies the rest of f from its start to g.  0, or -1 on a read or write
// error.
int copyfile(FILE *f, FILE *g) {
    char buf[65536];
    size_t n;
    if (fflush(f) != 0 || fseek(f, 0, SEEK_SET) != 0) return -1;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        if (fwrite(buf, 1, n, g) != n) return -1;
    return ferror(f) ? -1 : 0;
}

// ISO 8601 of the instant t in UT, marked "Z"; empty for none (-1).
void setutc(char *buf, size_t size, double t) {
    if (t == -1.0 || isotime(t, buf, size - 1) != 0) {
        buf[0] = '\0';
        return;
    }
    strcat(buf, "Z");
}

// The state column: how the search ended.
int evstate_of(const struct events *e) {
    if (e->warning != EVW_NONE) return EV_NOT_CONVERGED;
    if (e->t_rise != -1.0 && e->t_set != -1.0) return EV_NORMAL;
    if (e->t_rise == -1.0 && e->t_set == -1.0) {
        if (e->nocross == EVX_ABOVE) return EV_CIRCUMPOLAR;
        if (e->nocross == EVX_BELOW) return EV_NEVER_RISES;
    }
    return e->t_rise == -1.0 ? EV_NO_RISE : EV_NO_SET;
}

// True when the catalogue file can be read; else the reason in msg.
bool readable(const char *file, char *msg) {
    int notregular;
    FILE *f = openregular(file, &notregular);
    if (!f) {
        snprintf(msg, MSGLEN, "orl430: catalogue %s: %s", file,
                 notregular ? "not a regular file" : strerror(errno));
        return false;
    }
    fclose(f);
    return true;
}

// The usage error of a name whose catalogue cannot be read (readable's reason in msg): 2.
int namewithout(const char *opt, const char *key, char *msg) {
    char why[512];
    snprintf(why, sizeof why, "%.400s", msg + strlen("orl430: "));
    snprintf(msg, MSGLEN, "orl430: %s '%.64s': the name cannot be looked up: %s", opt, key, why);
    return 2;
}

// The object's record and name for the options; the catalogue entries are
// read here, their readers' messages kept on diag.  0, or 1 with the reason in msg (2: a
// name that finds no entry).
int pickobject(const struct orlopts *o, struct target *tg, const char **name, FILE *diag, char *msg) {
    objnum = o->object;
    switch (objnum) {
    case 0: elobject = nullptr; *name = "Sun"; break;
    case 3: elobject = nullptr; *name = "Moon"; break;
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        elobject = planet_of(objnum);
        break;
    case 88: {
        const char *cat = o->has_catalogue ? o->catalogue : starnam;
        // A name that no catalogue can be read to find is a usage error.
        if (!readable(cat, msg)) return o->star > 0 ? 1 : namewithout("--star", o->starkey, msg);
        fk5_said = false;
        char why[MSGLEN - 16];
        const int rd = findstar(cat, o->starkey, &fstar, diag, why, sizeof why);
        if (rd == FIND_NAME) {
            snprintf(msg, MSGLEN, "orl430: --star %s", why);
            return 2;
        }
        if (rd != 0) {
            if (o->star > 0)
                snprintf(msg, MSGLEN, "orl430: --star %d: no usable star on line %d of %s", o->star,
                         o->star, cat);
            else
                snprintf(msg, MSGLEN, "orl430: --star '%s': no usable star of that name in %s",
                         o->starkey, cat);
            return 1;
        }
        elobject = &fstar;
        *name = fstar.name;
        break;
    }
    case 99: {
        const char *cat = o->has_catalogue ? o->catalogue : orbnam;
        if (!readable(cat, msg)) return o->orbit > 0 ? 1 : namewithout("--orbit", o->orbitkey, msg);
        char why[MSGLEN - 16];
        const int rd = findorbit(cat, o->orbitkey, &forbit, diag, stderr, why, sizeof why);
        if (rd == FIND_NAME) {
            snprintf(msg, MSGLEN, "orl430: --orbit %s", why);
            return 2;
        }
        if (rd == 1) {
            if (o->orbit > 0)
                snprintf(msg, MSGLEN, "orl430: --orbit %d: entry %d of %s is the Earth's orbit",
                         o->orbit, o->orbit, cat);
            else
                snprintf(msg, MSGLEN, "orl430: --orbit '%s': the entry of that name in %s is the "
                         "Earth's orbit", o->orbitkey, cat);
            return 1;
        }
        if (rd != 0) {
            if (o->orbit > 0)
                snprintf(msg, MSGLEN, "orl430: --orbit %d: no usable orbit at entry %d of %s",
                         o->orbit, o->orbit, cat);
            else
                snprintf(msg, MSGLEN, "orl430: --orbit '%s': no usable orbit of that name in %s",
                         o->orbitkey, cat);
            return 1;
        }
        elobject = &forbit;
        break;
    }
    case OBJ_KERNEL: {
        // A body of the kernels, reduced as the planets are; nothing gives
        // its magnitude or size.
        static struct orbit body;
        body = orbit{};
        if (const char *n = naif_name(o->naif))
            snprintf(body.name, sizeof body.name, "%s", n);
        else
            snprintf(body.name, sizeof body.name, "NAIF %d", o->naif);
        body.derow = DEROW_KERNEL;
        body.naif = o->naif;
        body.mag = NAN;
        elobject = &body;
        break;
    }
    default:
        snprintf(msg, MSGLEN, "orl430: no object %d", objnum);
        return 1;
    }
    *tg = target_of(objnum);
    if (tg->kind == TARGET_ORBIT) *name = tg->orbit->name;
    return 0;
}

// The report's heading of the object, as the dialogue prints it.
void heading(const struct target *tg) {
    if (tg->kind == TARGET_SUN)
        printf("\n                   The Sun\n");
    else if (tg->kind == TARGET_MOON)
        printf("\n                   The Moon\n");
    else if (tg->kind == TARGET_STAR)
        showcname(tg->star->name);
    else {
        char shown[sizeof tg->orbit->name];
        printf("\n                  %s\n", headingname(tg->orbit->name, shown, sizeof shown));
    }
}

// The events table (tg), or the phenomena or the eclipse table (tg null),
// in place of the tabulation, the events or eclipse table's chart on chart;
// its message kept in msg.
int eventstable(const struct orlopts *o, const struct target *tg, FILE *out, FILE *chart, char *msg) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *err = open_memstream(&buf, &len);
    if (!err) {
        snprintf(msg, MSGLEN, "orl430: %s", strerror(errno));
        return 1;
    }
    int rc = tg ? eventsrun(o, tg, out, chart, err)
                : o->eclipses ? eclipsesrun(o, out, chart, err) : phenomrun(o, out, err);
    fclose(err);
    if (len > 0 && buf[len - 1] == '\n') buf[--len] = '\0';
    if (rc != 0) snprintf(msg, MSGLEN, "%s", len > 0 ? buf : "orl430: the events table failed");
    free(buf);
    return rc;
}

// The table of the lunar orientation angles at each date's TDT; the report
// format prints the libration report of the dialogue for it.  0, or 1 with
// the reason in msg.
int librationtable(const struct orlopts *o, FILE *out, char *msg) {
    const double jd0 = optjd(&o->start);
    if (o->format != FMT_REPORT && writehead(out, o->format, o->cols, o->ncols) != 0) return -1;
    for (int i = 0; i < o->count; i++) {
        JD = jd0 + (double)i * o->step;
        update();
        double p[3], v[3];
        const int rc = lunpck(TDT, p, v);
        bool good = rc == 0;
        for (int k = 0; k < 3 && good; k++) good = std::isfinite(p[k]) && std::isfinite(v[k]);
        if (!good) {
            snprintf(msg, MSGLEN, "orl430: the lunar orientation file %s cannot serve JD %.7f TDB",
                     lpfile, TDT);
            return 1;
        }
        if (o->format == FMT_REPORT) {
            librations(TDT);
            continue;
        }
        struct tabrow r;
        clearrow(&r);
        setnum(&r.jd, JD);
        if (isotime(JD, r.time, sizeof r.time) != 0) r.time[0] = '\0';
        setstr(r.scale, sizeof r.scale, scalename(jdflag));
        setstr(r.object, sizeof r.object, "libration");
        setnum(&r.phi, p[0]);
        setnum(&r.theta, p[1]);
        setnum(&r.psi, p[2]);
        setnum(&r.phi_rate, v[0]);
        setnum(&r.theta_rate, v[1]);
        setnum(&r.psi_rate, v[2]);
        if (writerow(out, o->format, &r, o->cols, o->ncols) != 0) return -1;
    }
    return 0;
}

// A usage error when an output names a file that the run reads, or both
// outputs name one file.  0, or 2 with the reason in msg.
int inputclash(const struct orlopts *o, const char *config, char *msg) {
    const char *cat = o->object == 88 ? (o->has_catalogue ? o->catalogue : starnam)
                      : o->object == 99 ? (o->has_catalogue ? o->catalogue : orbnam)
                                        : nullptr;
    const struct {
        const char *what, *name;
    } inputs[] = {
        {"the catalogue", cat}, {"the configuration", config},
        {"the ephemeris", defile}, {"the lunar orientation file", lpfile},
    };
    const struct {
        const char *opt, *name;
    } outputs[] = {
        {"--output", o->has_output ? o->output : nullptr},
        {"--chart", (o->events || o->eclipses) && o->has_chart ? o->chart : nullptr},
    };
    if (outputs[0].name && outputs[1].name && samefile(outputs[0].name, outputs[1].name)) {
        snprintf(msg, MSGLEN, "orl430: --output and --chart name the same file");
        return 2;
    }
    for (const auto &out : outputs) {
        if (!out.name) continue;
        char shown[256];
        msgname(shown, sizeof shown, out.name, strlen(out.name));
        for (const auto &in : inputs) {
            if (in.name && in.name[0] && samefile(out.name, in.name)) {
                snprintf(msg, MSGLEN, "orl430: %s %s is %s of the run; it would be overwritten",
                         out.opt, shown, in.what);
                return 2;
            }
        }
        // The further kernels, the configuration's and --kernel's.
        for (int k = 0; k < ncfgkernels + o->nkernels; k++) {
            if (samefile(out.name, k < ncfgkernels ? cfgkernels[k] : o->kernels[k - ncfgkernels])) {
                snprintf(msg, MSGLEN, "orl430: %s %s is a kernel of the run; it would be overwritten",
                         out.opt, shown);
                return 2;
            }
        }
    }
    return 0;
}

// The message of an ephemeris that cannot serve the run.  Returns 1.
int ephfailed(const deerror &e, FILE *diag, char *msg) {
    if (!despk) {  // the file itself could not be used; said above
        if (defile[0])
            snprintf(msg, MSGLEN, "orl430: cannot use the ephemeris %s", shown_name(defile).c_str());
        else
            snprintf(msg, MSGLEN, "orl430: no ephemeris named: give --ephemeris FILE, or name one "
                                  "on line 8 of the configuration");
        return 1;
    }
    if (e.kind == DE_ABSENT || e.row == 0) {  // the body or link the files lack, named
        snprintf(msg, MSGLEN, "orl430: %s", e.line);
        return 1;
    }
    fflush(stdout);
    defailed(e, diag);  // the details, shown before the closing line
    snprintf(msg, MSGLEN, "orl430: the ephemeris %s cannot serve JD %.7f TT", shown_name(defile).c_str(), e.J);
    return 1;
}

// The run itself, with standard output already pointing where the report
// or the library's messages belong.  0, 1 or 2 (a usage error) with the
// reason in msg; -1 on a write error.
int run(const struct orlopts *o, FILE *out, FILE *chart, FILE *diag, char *msg) {
    char path[4096];
    if (o->has_config) {
        snprintf(path, sizeof path, "%s", o->config);
        int notregular;
        FILE *f = openregular(path, &notregular);
        if (!f) {
            snprintf(msg, MSGLEN, "orl430: --config %s: %s", o->config,
                     notregular ? "not a regular file" : strerror(errno));
            return 1;
        }
        fclose(f);
    } else {
        findconfig(path, sizeof path);
    }
    if (kconfig(path, 0) == KINIT_JDFLAG && !o->has_timescale) {
        snprintf(msg, MSGLEN, "orl430: %s: line 6 is not a time scale (0, 1 or 2)", path);
        return 1;
    }
    // The chain: the option's, else line 10's (csv, json, the events and
    // the phenomena and the eclipse tables only), else the original one.
    redchain = CHAIN_ORIGINAL;
    if (o->has_precision) {
        redchain = o->precision;
    } else if (cfgchain == CFG_BADCHAIN) {
        snprintf(msg, MSGLEN, "orl430: %s: line 10 is not a reduction chain (original or iau2006)", path);
        return 1;
    } else if (cfgchain == CHAIN_IAU2006 &&
               (o->format != FMT_REPORT || o->events || o->phenomena || o->eclipses)) {
        if (!iau2006_built()) {
            snprintf(msg, MSGLEN, "orl430: %s: line 10 asks for the iau2006 chain, which this build "
                     "of orl430 lacks (it was built without liberfa)", path);
            return 1;
        }
        redchain = CHAIN_IAU2006;
    }
    applyopts(o, 0);
    if (o->has_threads) work_threads = o->threads;
    kfindfiles();
    if (int clash = inputclash(o, path, msg)) return clash;
    {
        char *buf = nullptr;
        size_t len = 0;
        FILE *km = open_memstream(&buf, &len);
        const int krc = km ? kopenkernels(o, km) : -1;
        if (km) fclose(km);
        if (len > 0 && buf[len - 1] == '\n') buf[--len] = '\0';
        if (krc != 0) snprintf(msg, MSGLEN, "orl430: %s", buf ? buf : "cannot open a kernel");
        else if (len > 0) fprintf(stderr, "orl430: %s\n", buf);  // the configuration's, passed over
        free(buf);
        if (krc != 0) return 1;
    }
    deask = nullptr;  // a file that cannot be used ends the run
    desay = sayline;
    ephfile = nullptr;
    prtflg = o->format == FMT_REPORT && !o->events && !o->phenomena && !o->eclipses;
    if (o->phenomena) return eventstable(o, nullptr, out, nullptr, msg);
    if (o->eclipses) return eventstable(o, nullptr, out, chart, msg);

    if (o->object == 11) return librationtable(o, out, msg);

    struct target tg;
    const char *name = "";
    const double jd0 = optjd(&o->start);
    if (!o->all) {
        if (int rc = pickobject(o, &tg, &name, diag, msg)) return rc;
        // The file opened, and the last date checked against it, before work
        // starts: a run that cannot reach its end is refused at once.
        // What the opening prints is kept aside; the report opens the file again
        // where it always has, so that it stays the dialogue's report.
        fflush(stdout);
        const int keep = dup(STDOUT_FILENO);
        dup2(fileno(diag), STDOUT_FILENO);
        bool opened = true;
        try {
            deready(objnum >= 1 && objnum <= 9 ? planet_of(objnum) : nullptr);
        } catch (const deerror &e) {
            opened = false;
            ephfailed(e, diag, msg);
        }
        fflush(stdout);
        dup2(keep, STDOUT_FILENO);
        close(keep);
        if (!opened) return 1;
        if (fflush(diag) == 0 && ftruncate(fileno(diag), 0) == 0) rewind(diag);
        double J0, J1;
        if (!o->events && o->count > 1 && servedspan(&tg, &J0, &J1)) {
            const double last = jd0 + (double)(o->count - 1) * o->step;
            const double tt = make_instant(last, timescale{jdflag, dtgiven}).tdt;
            if (!(tt >= J0 && tt <= J1)) {
                char a[32], b[32];
                if (isotime(J0, a, sizeof a) != 0) a[0] = '\0';
                if (isotime(J1, b, sizeof b) != 0) b[0] = '\0';
                snprintf(msg, MSGLEN, "orl430: the ephemeris %s cannot serve the last date, JD %.7f: it "
                                      "covers JD %.1f to %.1f TT (%.10s to %.10s)", shown_name(defile).c_str(), last, J0, J1, a, b);
                return 1;
            }
        }
        if (o->format == FMT_REPORT && !o->events) declose();

        if (o->events) return eventstable(o, &tg, out, chart, msg);
        if (o->format == FMT_REPORT)
            heading(&tg);
        else if (writehead(out, o->format, o->cols, o->ncols) != 0)
            return -1;
    }
    // Only a table with an event column searches the events.
    const bool wantevents = cols_need_events(o->cols, o->ncols);
    const bool wantphys = cols_need_physical(o->cols, o->ncols);
    const bool wantconst = cols_want(o->cols, o->ncols, "constellation");

    try {
        if (o->all) return catrun(o, out, msg, MSGLEN);
        if (o->format == FMT_REPORT) {
            if (tabulate_dates(&tg, jd0, o->step, o->count) < o->count) {
                snprintf(msg, MSGLEN, "orl430: %s: no place or events could be computed for JD %.7f",
                         name, JD);
                return 1;
            }
            return 0;
        }
        for (int i = 0; i < o->count; i++) {
            JD = jd0 + (double)i * o->step;
            dateline(JD);
            struct evalsetup es = setup_of(&tg, TDT);
            struct place pl;
            // The instant's context, kept for the physical ephemeris (evalat's evaluation).
            const context c = make_context(make_instant(JD, es.ts), es.where, *es.eph);
            observe(c, tg, &pl);
            if (pl.fk5 && !fk5_said) {
                printf("Converting to FK5 system\n");
                fk5_said = true;
            }
            struct physrow ph{};
            if (wantphys && placeok(&pl)) physcompute(c, tg, pl, &ph);
            struct events evs;
            if (!placeok(&pl) || (wantevents && !findevents(&tg, &evs, &pl))) {
                snprintf(msg, MSGLEN, "orl430: %s: no place or events could be computed for JD %.7f",
                         name, JD);
                return 1;
            }
            struct tabrow r;
            fillrow(&r, name, &pl, wantevents ? &evs : nullptr, nullptr, wantconst);
            if (wantphys) fillphys(&r, &tg, &ph);
            if (writerow(out, o->format, &r, o->cols, o->ncols) != 0) return -1;
        }
    } catch (const deerror &e) {
        return ephfailed(e, diag, msg);
    }
    return 0;
}

}  // namespace


void constel_abbr(const struct place *pl, double tdt, char *buf, size_t size) {
    // The constellation of the apparent direction, of the equinox of date.
    double u[3];
    const double ra = pl->apparent[0], dec = pl->apparent[1];
    u[0] = std::cos(dec) * std::cos(ra);
    u[1] = std::cos(dec) * std::sin(ra);
    u[2] = std::sin(dec);
    const char *c = whatconstel(u, tdt);
    buf[0] = '\0';
    if (c[0] != '?') {
        char ab[8];
        size_t n = strcspn(c, " ");
        snprintf(ab, sizeof ab, "%.*s", (int)(n < sizeof ab ? n : sizeof ab - 1), c);
        setstr(buf, size, ab);
    }
}

void fillrow(struct tabrow *r, const char *name, const struct place *pl, const struct events *evs,
             const char *time, bool constellation) {
    clearrow(r);
    setnum(&r->jd, JD);
    if (time)
        setstr(r->time, sizeof r->time, time);
    else if (isotime(JD, r->time, sizeof r->time) != 0)
        r->time[0] = '\0';
    setstr(r->scale, sizeof r->scale, scalename(jdflag));
    setstr(r->object, sizeof r->object, name);
    setstr(r->chain, sizeof r->chain, chainname(redchain));
    // The Moon's report has no astrometric place; the IAU chain's has.
    if (pl->kind != PLACE_MOON || redchain == CHAIN_IAU2006) {
        setnum(&r->j2000_ra, pl->astrom[0] * RTD);
        setnum(&r->j2000_dec, pl->astrom[1] * RTD);
    }
    setnum(&r->app_ra, pl->apparent[0] * RTD);
    setnum(&r->app_dec, pl->apparent[1] * RTD);
    if (pl->lightdist > 0.0) setnum(&r->distance, pl->lightdist);
    // The ecliptic places the report prints: the Sun's longitude, the Moon's.
    if (pl->kind == PLACE_SUN || pl->kind == PLACE_MOON) setnum(&r->ecl_lon, pl->ecl_lon);
    if (pl->kind == PLACE_MOON) setnum(&r->ecl_lat, pl->ecl_lat);
    if (std::isfinite(pl->elongation)) setnum(&r->elongation, pl->elongation);
    if (std::isfinite(pl->magnitude)) setnum(&r->magnitude, pl->magnitude);
    if (std::isfinite(pl->illuminated)) setnum(&r->illuminated, pl->illuminated);

    if (constellation) constel_abbr(pl, pl->tdt, r->constellation, sizeof r->constellation);

    const struct topoplace &tp = pl->topo;
    setnum(&r->lst, tp.last * RTD / 15.0);
    setnum(&r->topo_ra, mod360(tp.ra * RTD));
    setnum(&r->topo_dec, tp.decl * RTD);
    setnum(&r->altitude, tp.refracted_elevation);
    setnum(&r->azimuth, tp.azimuth);

    if (!evs) return;
    r->events = evstate_of(evs);
    if (!evs->found) return;
    setutc(r->transit, sizeof r->transit, evs->t_trnsit);
    setutc(r->rise, sizeof r->rise, evs->t_rise);
    setutc(r->set, sizeof r->set, evs->t_set);
}

int tabrun(const struct orlopts *o) {
    char msg[MSGLEN] = "";
    struct atomfile af, chart;
    chart.f = nullptr;
    FILE *out;
    if (o->has_output) {
        if (atomopen(&af, o->output) != 0) {
            fprintf(stderr, "orl430: --output %s: %s\n", o->output, strerror(errno));
            return 1;
        }
        out = af.f;
    } else {
        out = tmpfile();
    }
    if (out && (o->events || o->eclipses) && o->has_chart && atomopen(&chart, o->chart) != 0) {
        fprintf(stderr, "orl430: --chart %s: %s\n", o->chart, strerror(errno));
        if (o->has_output) atomabort(&af); else fclose(out);
        return 1;
    }
    FILE *diag = tmpfile();
    if (!out || !diag) {
        fprintf(stderr, "orl430: cannot make a temporary file: %s\n", strerror(errno));
        if (o->has_output) atomabort(&af);
        if (chart.f) atomabort(&chart);
        return 1;
    }

    // While the table is made, what the library prints goes to the report
    // (format report) or is kept aside for a failure's explanation.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    // The events, phenomena and eclipse tables are written by their runs alone, in every format.
    dup2(fileno(o->format == FMT_REPORT && !o->events && !o->phenomena && !o->eclipses ? out : diag),
         STDOUT_FILENO);
    int rc = run(o, out, chart.f, diag, msg);
    // A whole catalogue's table with refused entries is written all the same.
    const int done = rc == CATRUN_REFUSED ? CATRUN_REFUSED : 0;
    if (rc == CATRUN_REFUSED) rc = 0;
    fflush(stdout);
    if (ferror(stdout)) rc = -1;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    clearerr(stdout);

    if (rc == 0 && fflush(out) != 0) rc = -1;
    if (rc != 0) {
        if (rc > 0 && rc != 2) copyfile(diag, stderr);  // the reason of a failed date
        if (rc < 0)
            fprintf(stderr, "orl430: cannot write the table: %s\n", strerror(errno));
        else if (rc == 2)  // a name that finds no object: a usage error
            fprintf(stderr, "%s\nTry 'orl430 --help' for more information.\n", msg);
        else
            fprintf(stderr, "%s\n", msg);
        fclose(diag);
        if (o->has_output)
            atomabort(&af);
        else
            fclose(out);
        if (chart.f) atomabort(&chart);
        return rc == 2 ? 2 : 1;
    }
    fclose(diag);
    // The table first; the chart only once the table is in place.
    if (o->has_output) {
        if (atomcommit(&af) != 0) {
            fprintf(stderr, "orl430: --output %s: %s\n", o->output, strerror(errno));
            if (chart.f) atomabort(&chart);
            return 1;
        }
    } else {
        int bad = copyfile(out, stdout) != 0 || fflush(stdout) != 0;
        fclose(out);
        if (bad) {
            fprintf(stderr, "orl430: cannot write the table: %s\n", strerror(errno));
            if (chart.f) atomabort(&chart);
            return 1;
        }
    }
    if (chart.f && atomcommit(&chart) != 0) {
        fprintf(stderr, "orl430: --chart %s: %s\n", o->chart, strerror(errno));
        return 1;
    }
    return done;
}

namespace {

// A standard stream closed at start is held by /dev/null opened for the
// other direction, so that no file the run opens takes its number: writes
// to a closed standard output then fail, as they must, instead of landing
// in a temporary file.
void holdclosed(void) {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int h = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (h >= 0 && h != fd) {
            dup2(h, fd);
            close(h);
        }
    }
}

// At the dialogue's exit, wherever it comes from: output that could not be
// written makes the status 1.
void checkstdout(void) {
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "orl430: write error: %s\n", strerror(errno ? errno : EIO));
        _exit(1);
    }
}

}  // namespace

int orlcli(int argc, char *const argv[]) {
    // Output to a file or a pipe in large blocks (a terminal keeps its own
    // buffering).
    static char obuf[1 << 16];
    if (!isatty(STDOUT_FILENO)) setvbuf(stdout, obuf, _IOFBF, sizeof obuf);
    struct orlopts o;
    char err[OPTERRLEN];
    holdclosed();
    // A file-size limit makes a write fail (and be reported) instead of
    // killing the program.
    signal(SIGXFSZ, SIG_IGN);
    if (parseopts(argc, argv, &o, err) != 0) {
        fprintf(stderr, "%s\nTry 'orl430 --help' for more information.\n", err);
        return 2;
    }
    if (o.help || o.version) {
        fputs(o.help ? usagetext() : versiontext(), stdout);
        if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
        fprintf(stderr, "orl430: write error: %s\n", strerror(errno));
        return 1;
    }
    if (o.has_check) {
        const int rc = checkeph(o.check, stdout, stderr);
        if (fflush(stdout) == 0 && !ferror(stdout)) return rc;
        fprintf(stderr, "orl430: write error: %s\n", strerror(errno ? errno : EIO));
        return 1;
    }
    if (o.has_ephemeris && strlen(o.ephemeris) >= sizeof defile) {
        fprintf(stderr, "orl430: --ephemeris: the name is longer than %d characters\n",
                (int)sizeof defile - 1);
        return 2;
    }
    if (o.has_config && !o.table) {
        int notregular;
        FILE *f = openregular(o.config, &notregular);
        if (!f) {
            fprintf(stderr, "orl430: --config %s: %s\n", o.config,
                    notregular ? "not a regular file" : strerror(errno));
            return 1;
        }
        fclose(f);
    }
    if ((o.events || o.phenomena) && o.has_tz && !o.tz.isoffset) {
        struct tzone z;
        int zr = zone_parse(o.tz.name, &z);
        if (zr != 0) {
            fprintf(stderr, "orl430: --tz %s: %s\nTry 'orl430 --help' for more information.\n", o.tz.name,
                    strncmp(o.tz.name, "right/", 6) == 0 ? "the zone counts leap seconds, so its clock is not UT plus an offset; "
                               "take the zone of the same name outside right/"
                             : "no such time zone in the system's tz database");
            return 2;
        }
    }
    if (!o.table) {
        // The threads that compute the dialogue's dates ahead of its printing.
        if (o.has_threads) work_threads = o.threads;
        atexit(checkstdout);
        int rc = orlmain(&o);
        checkstdout();
        return rc;
    }
    return tabrun(&o);
}
