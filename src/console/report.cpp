// The report of one tabulation date, printed from the place record.
#include "console/report.h"
#include "console/session.h"

#include <cmath>
#include <cstdio>

#include "console/out.h"
#include "console/printing.h"
#include "constellations/constel.h"
#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/state.h"
#include "ephemeris/lunpck.h"
#include "frames/precess.h"
#include "librations/librations.h"

namespace {

// Prints one tabulation date from values already worked out in the place, topocentric and event
// records, and the lunar angles that librations fetches itself. print_place picks a printer by the
// record's kind; these printers only fill the output buffer, and print_place sends it off with one
// out_end. showevents and librations also write with printf directly, so buffered text has to be
// ended before such a line for the order to hold. ansfields_of takes the answer file's fields from
// the same place record.
const char *const quarter_names[4] = {"Full Moon", "Third Quarter", "New Moon",
                                      "First Quarter"};

// The change from a to b, as a correction of a.
void showstep(const char *what, const double a[3], const double b[3]) {
    // put_cor wants a start and a correction, while these stages are recorded as the vectors
    // before and after; the difference lets both forms share one printer.
    double d[3];
    for (int i = 0; i < 3; i++) d[i] = b[i] - a[i];
    put_cor(what, a, d);
}

// The first two elements are angles in radians, which put_dms converts; the third is the radius,
// printed as it stands in exponent form.
void ecliptic(const double polar[3]) {
    out_s("ecliptic long");
    put_dms(polar[0]);
    out_s(" lat");
    put_dms(polar[1]);
    out_s(" rad ");
    out_e(polar[2], 9, true);
    out_c('\n');
}

// The astrometric place of J2000 and of B1950 (and, for a star, of date).
void astrometric(const struct place &pl, bool ofdate) {
    double u[3], polar[3];
    topolar(pl.astrom_u, polar);
    put_rd("Astrometric J2000.0:", polar);
    // precess changes u in place, so each epoch starts from a new copy of the J2000 vector; going
    // on from the B1950 result would precess it twice.
    for (int i = 0; i < 3; i++) u[i] = pl.astrom_u[i];
    precess(u, B1950, -1);
    topolar(u, polar);
    put_rd("Astrometric B1950.0:", polar);
    if (!ofdate) return;
    for (int i = 0; i < 3; i++) u[i] = pl.astrom_u[i];
    precess(u, pl.tdt, -1);
    topolar(u, polar);
    put_rd("Astrometric of date:", polar);
}

// Deflection, annual aberration and nutation.
void corrections(const struct place &pl) {
    out_s("elongation from sun ");
    out_f(pl.elongation, 2);
    out_s(" degrees, ");
    // The deflection is recorded as a start and a correction and goes to put_cor as it is; the two
    // stages below need showstep.
    put_cor("light defl.", pl.defl, pl.defl_dp);
    showstep("annual aberration", pl.aberr_from, pl.aberr_to);
    showstep("nutation", pl.nut_from, pl.nut_to);
}

void print_sun(const struct place &pl) {
    ecliptic(pl.ecl_date);
    out_s("light time ");
    // The light time is in days, and 1440 minutes make a day: 0.005775 is printed as 8.3160m.
    out_f(pl.lighttime * 1440.0, 4);
    out_s("m,  ");
    showstep("aberration", pl.lt_from, pl.lt_to);
    showstep("annual aberration", pl.aberr_from, pl.aberr_to);
    showstep("nutation", pl.nut_from, pl.nut_to);
    put_rd("    Apparent:", pl.apparent);
    out_s("Apparent longitude ");
    out_f(pl.lambda_deg, 6);
    out_s(" deg\n");
}

// Also serves as the layout for a kind that print_place does not list.
void print_orbit(const struct place &pl) {
    ecliptic(pl.ecl_date);
    out_s("light time ");
    out_f(1440.0 * pl.lighttime, 4);
    out_s("m,  ");
    showstep("aberration", pl.lt_from, pl.lt_to);
    out_s("true geocentric distance ");
    out_f(pl.truedist, 7);
    out_s(" au    ");
    // A body that nothing gives a magnitude (a body of the kernels, an
    // unknown H) has no magnitude or diameter said.
    if (std::isfinite(pl.magnitude)) {
        out_s("equatorial diameter ");
        out_f(pl.diameter, 2);
        out_s("\"\napprox. visual magnitude ");
        out_f(pl.magnitude, 1);
        out_s(", phase ");
    } else {
        out_s("\nphase ");
    }
    out_f(pl.illuminated, 3);
    out_c('\n');
    astrometric(pl, false);
    corrections(pl);
    // The constellation is looked up for the vector after nutation; the copy keeps the const
    // record out of whatconstel's reach.
    double p[3] = {pl.nut_to[0], pl.nut_to[1], pl.nut_to[2]};
    out_s(whatconstel(p, pl.tdt));
    out_c('.');
    put_rd("    Apparent:", pl.apparent);
}

void print_star(const struct place &pl) {
    out_s("approx. visual magnitude ");
    out_f(pl.magnitude, 1);
    out_c('\n');
    // A star also gets the astrometric place of date, which print_orbit leaves out.
    astrometric(pl, true);
    corrections(pl);
    put_rd("    Apparent:", pl.apparent);
}

void put_phase(double d, double dist);

void print_moon(const struct place &pl) {
    const double l = pl.ecl_rad[0], B = pl.ecl_rad[1], p = pl.parallax;
    const double ra = pl.apparent[0], dec = pl.apparent[1], Rem = pl.apparent[2];
    out_s("Light time = ");
    // Days to seconds here, not to minutes as for the other bodies: 0.0000148 day is printed as
    // 1.27872 sec.
    out_f(pl.lighttime * 86400.0, 5);
    out_s(" sec\n");
    showstep("nutation", pl.nut_from, pl.nut_to);
    out_s("Geometric lon ");
    out_f(pl.ecl_date[0] * RTD, 5);
    out_s(", lat ");
    out_f(pl.ecl_date[1] * RTD, 5);
    out_s(", rad ");
    out_e(pl.ecl_date[2], 7);
    out_s("\nApparent geocentric longitude ");
    out_f(l * RTD, 7);
    out_s(" deg");
    put_dms(l);
    out_s("\n   Latitude ");
    out_f(B * RTD, 7);
    out_s(" deg");
    put_dms(B);
    out_s("\nDistance ");
    // Both distances are in AU, so the quotient counts Earth radii.
    out_f(Rem / Rearthau, 8);
    out_s(" Earth-radii\nHorizontal parallax");
    put_dms(p);
    out_s("Semidiameter");
    put_dms(pl.semidiameter);
    out_s("\nElongation from sun ");
    out_f(pl.elongation, 2);
    out_s(" deg,  Illuminated fraction ");
    out_f(pl.illuminated, 2);
    out_c('\n');
    put_phase(pl.phase_deg, Rem);
    out_s("    Apparent:  R.A.");
    put_hms(ra);
    out_s("Declination");
    put_dms(dec);
    out_s("\nRA = ");
    out_f(ra * RTD, 6);
    out_s(" deg, Dec = ");
    out_f(dec * RTD, 6);
    out_s(" deg, pi = ");
    out_f(p * RTD, 7);
    out_s(" deg\n");
}

void put_phase(double d, double dist) {
    // Counts whole quarters from the Full Moon at 0 degrees, in the order of quarter_names: d =
    // 200 gives k = 2, New Moon, and f = 20 degrees past it.
    int k = (int)(d / 90.0);
    // d is below 360 in exact arithmetic; a value rounded up to 360 is the
    // end of the last quarter, not a fifth one.
    if (k < 0) k = 0;
    if (k > 3) k = 3;
    double f = d - 90.0 * k;
    // The time for one degree grows with the distance. At 0.00257 AU w is about 0.0807, so 20
    // degrees past a phase is printed as 1.6 days.
    double w = dist / 0.031831200544999994;  // days per degree
    // Beyond the middle of a quarter the next phase is the nearer one. For d = 350, k is 3 and f
    // is 80, so the line tells of 10 degrees before the next phase, and the modulo wraps k to 0,
    // Full Moon.
    if (f > 45.0) {
        out_s("Phase ");
        out_f((90.0 - f) * w, 1);
        out_s(" days before ");
        k = (k + 1) % 4;
    } else {
        out_s("Phase ");
        out_f(f * w, 1);
        out_s(" days past ");
    }
    out_s(quarter_names[k]);
    out_c('\n');
}

// One event's date line; "TDT" where the instant is the TDT of the search's
// last evaluation (the input and the dynamical time scale are one then).
void showevent(const char *what, double t, double tdt_last) {
    out_s(what);
    out_end();
    jtocals(t, t == tdt_last ? "TDT" : "UT");
}

}  // namespace

void print_place(const struct place &pl) {
    switch (pl.kind) {
    case PLACE_SUN: print_sun(pl); break;
    case PLACE_MOON: print_moon(pl); break;
    case PLACE_STAR: print_star(pl); break;
    default: print_orbit(pl); break;
    }
    out_end();
}

void print_topo(const struct topoplace &tp) {
    out_s("Local apparent sidereal time ");
    put_hms(tp.last);
    out_s("\ndiurnal aberration dRA ");
    // The corrections are in radians and are scaled as in put_cor, to seconds of time for right
    // ascension and seconds of arc for declination; the refraction itself is already in degrees.
    out_f(tp.aberr_dra * RTS / 15.0, 3);
    out_s("s dDec ");
    out_f(tp.aberr_ddec * RTS, 2);
    out_s("\"\n");
    // Without the parallax flag the line is left out and the two vectors are not read.
    if (tp.parallax) put_cor("diurnal parallax", tp.px_geo, tp.px_site);
    out_s("atmospheric refraction ");
    out_f(tp.refraction, 3);
    out_s(" deg  dRA ");
    out_f(tp.refr_dra * RTS / 15.0, 3);
    out_s("s dDec ");
    out_f(tp.refr_ddec * RTS, 2);
    out_s("\"\nTopocentric:  Altitude ");
    out_f(tp.refracted_elevation, 3);
    out_s(" deg, Azimuth ");
    out_f(tp.azimuth, 3);
    out_s(" deg\nTopocentric: R.A.");
    put_hms(tp.ra);
    out_s(" Dec.");
    put_dms(tp.decl);
    out_c('\n');
    out_end();
}

int moonphase(double d, double dist) {
    put_phase(d, dist);
    out_end();
    return 0;
}

int showevents(const struct events *e, double J0) {
    static const char *const warnings[] = {nullptr, "? Transit time did not converge.\n",
                                           "? Rise time did not converge.\n",
                                           "? Set time did not converge.\n"};
    // The range test keeps the index inside the table and away from its null entry; the warning is
    // printed even when no event was found.
    if (e->warning > EVW_NONE && e->warning <= EVW_SET) printf("%s", warnings[e->warning]);
    if (!e->found) return 0;
    int prtsave = prtflg;
    // jtocals prints nothing while prtflg is 0, which would leave the labels without dates, so the
    // switch is forced on and the caller's value put back at the end.
    prtflg = 1;
    showevent("local meridian transit ", e->t_trnsit, e->tdt_last);
    // A time of -1 marks a rise or set that does not happen; the transit has no such test, since
    // found covers it.
    if (e->t_rise != -1.0) showevent("rises ", e->t_rise, e->tdt_last);
    if (e->t_set != -1.0) {
        showevent("sets ", e->t_set, e->tdt_last);
        // The span is told only when the set follows the rise within a day: a rise at .25 and a
        // set at .75 of the same day give 12.0000 hours.
        if (e->t_rise != -1.0 && e->t_set - e->t_rise > 0.0 && e->t_set - e->t_rise < 1.0) {
            out_s("Visible hours ");
            out_f((e->t_set - e->t_rise) * 24.0, 4);
            out_c('\n');
            out_end();
        }
    }
    // An absent event (-1) is always far from the date.
    if (std::fabs(J0 - e->t_rise) > 0.5 && std::fabs(J0 - e->t_trnsit) > 0.5 &&
        std::fabs(J0 - e->t_set) > 0.5)
        printf("? wrong event date.\n");
    prtflg = prtsave;
    return 0;
}

std::string ansfields_of(const struct place &pl) {
    std::string f;
    // A star's record begins with the right ascension, so it has two fields where the other kinds
    // have three. The angles go in as radians.
    if (pl.kind != PLACE_STAR) ansformat(f, pl.lightdist);
    ansformat(f, pl.apparent[0]);
    ansformat(f, pl.apparent[1]);
    return f;
}

void ansplace(const struct place &pl) { ansappend(ansfields_of(pl)); }

int librations(double J) {
    struct libration L;
    const int rc = libangles(J, &L);
    // A negative code is passed on to the caller, and a positive one becomes -1 further down, so
    // every failure returns a negative value.
    if (rc < 0) {
        // No angles to report: the vectors hold nothing of this date.
        if (lunwhy()[0]) printf("%s\n", lunwhy());
        printf("Error, jpl() returned %d\n", rc);
        return rc;
    }
    if (rc > 0) {
        printf("Error, the lunar libration angles could not be computed for this date.\n");
        return -1;
    }
    printf("Equatorial J2000 lunar libration angles:\n");
    // Sixteen decimals in exponent form are 17 significant digits, enough to read the same double
    // back.
    printf("phidot   %24.16e\n", L.rate[0]);
    printf("phi      %24.16e\n", L.eq[0]);
    printf("thetadot %24.16e\n", L.rate[1]);
    printf("theta    %24.16e\n", L.eq[1]);
    printf("psidot   %24.16e\n", L.rate[2]);
    printf("psi      %24.16e", L.eq[2]);
    printf(" = %.16e\n", L.psi);
    printf("x = %.16e\n", L.x);
    printf("Ecliptic J2000 lunar libration angles:\n");
    printf("phi      %24.16e\n", L.ecl[0]);
    printf("theta    %24.16e\n", L.ecl[1]);
    printf("psi      %24.16e\n", L.ecl[2]);
    printf("linear approx = %.5e rad, dif = %.3e\"\n", L.F, L.dif);
    return 0;
}
