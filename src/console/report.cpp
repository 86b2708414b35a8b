// The report of one tabulation date, printed from the place record.
#include "console/report.h"

#include <cmath>
#include <cstdio>

#include "console/printing.h"
#include "constellations/constel.h"
#include "core/angles.h"
#include "core/answer.h"
#include "core/constants.h"
#include "core/state.h"
#include "frames/precess.h"

namespace {

const char *const quarter_names[4] = {"Full Moon", "Third Quarter", "New Moon",
                                      "First Quarter"};

// The change from a to b, as a correction of a.
void showstep(const char *what, const double a[3], const double b[3]) {
    double d[3];
    for (int i = 0; i < 3; i++) d[i] = b[i] - a[i];
    showcor(what, a, d);
}

void ecliptic(const double polar[3]) {
    printf("ecliptic long");
    dms(polar[0]);
    printf(" lat");
    dms(polar[1]);
    printf(" rad %.9E\n", polar[2]);
}

// The astrometric place of J2000 and of B1950 (and, for a star, of date).
void astrometric(const struct place &pl, bool ofdate) {
    double u[3], polar[3];
    topolar(pl.astrom_u, polar);
    showrd("Astrometric J2000.0:", polar);
    for (int i = 0; i < 3; i++) u[i] = pl.astrom_u[i];
    precess(u, B1950, -1);
    topolar(u, polar);
    showrd("Astrometric B1950.0:", polar);
    if (!ofdate) return;
    for (int i = 0; i < 3; i++) u[i] = pl.astrom_u[i];
    precess(u, pl.tdt, -1);
    topolar(u, polar);
    showrd("Astrometric of date:", polar);
}

// Deflection, annual aberration and nutation.
void corrections(const struct place &pl) {
    printf("elongation from sun %.2f degrees, ", pl.elongation);
    showcor("light defl.", pl.defl, pl.defl_dp);
    showstep("annual aberration", pl.aberr_from, pl.aberr_to);
    showstep("nutation", pl.nut_from, pl.nut_to);
}

void print_sun(const struct place &pl) {
    ecliptic(pl.ecl_date);
    printf("light time %.4fm,  ", pl.lighttime * 1440.0);
    showstep("aberration", pl.lt_from, pl.lt_to);
    showstep("annual aberration", pl.aberr_from, pl.aberr_to);
    showstep("nutation", pl.nut_from, pl.nut_to);
    showrd("    Apparent:", pl.apparent);
    printf("Apparent longitude %.6f deg\n", pl.lambda_deg);
}

void print_orbit(const struct place &pl) {
    ecliptic(pl.ecl_date);
    printf("light time %.4fm,  ", 1440.0 * pl.lighttime);
    showstep("aberration", pl.lt_from, pl.lt_to);
    printf("true geocentric distance %.7f au    ", pl.truedist);
    // A body that nothing gives a magnitude (a body of the kernels, an
    // unknown H) has no magnitude or diameter said.
    if (std::isfinite(pl.magnitude)) {
        printf("equatorial diameter %.2f\"\n", pl.diameter);
        printf("approx. visual magnitude %.1f, phase %.3f\n", pl.magnitude, pl.illuminated);
    } else {
        printf("\nphase %.3f\n", pl.illuminated);
    }
    astrometric(pl, false);
    corrections(pl);
    double p[3] = {pl.nut_to[0], pl.nut_to[1], pl.nut_to[2]};
    printf("%s.", whatconstel(p, pl.tdt));
    showrd("    Apparent:", pl.apparent);
}

void print_star(const struct place &pl) {
    printf("approx. visual magnitude %.1f\n", pl.magnitude);
    astrometric(pl, true);
    corrections(pl);
    showrd("    Apparent:", pl.apparent);
}

void print_moon(const struct place &pl) {
    const double l = pl.ecl_rad[0], B = pl.ecl_rad[1], p = pl.parallax;
    const double ra = pl.apparent[0], dec = pl.apparent[1], Rem = pl.apparent[2];
    printf("Light time = %.5f sec\n", pl.lighttime * 86400.0);
    showstep("nutation", pl.nut_from, pl.nut_to);
    printf("Geometric lon %.5f, lat %.5f, rad %.7e\n", pl.ecl_date[0] * RTD,
           pl.ecl_date[1] * RTD, pl.ecl_date[2]);
    printf("Apparent geocentric longitude %.7f deg", l * RTD);
    dms(l);
    printf("\n   Latitude %.7f deg", B * RTD);
    dms(B);
    printf("\nDistance %.8f Earth-radii\n", Rem / Rearthau);
    printf("Horizontal parallax");
    dms(p);
    printf("Semidiameter");
    dms(pl.semidiameter);
    printf("\nElongation from sun %.2f deg,", pl.elongation);
    printf("  Illuminated fraction %.2f\n", pl.illuminated);
    moonphase(pl.phase_deg, Rem);
    printf("    Apparent:  R.A.");
    hms(ra);
    printf("Declination");
    dms(dec);
    printf("\n");
    printf("RA = %.6f deg, Dec = %.6f deg, pi = %.7f deg\n", ra * RTD, dec * RTD, p * RTD);
}

// One event's date line; "TDT" where the instant is the TDT of the search's
// last evaluation (the input and the dynamical time scale are one then).
void showevent(const char *what, double t, double tdt_last) {
    printf("%s", what);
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
}

void print_topo(const struct topoplace &tp) {
    printf("Local apparent sidereal time ");
    hms(tp.last);
    printf("\n");
    printf("diurnal aberration dRA %.3fs dDec %.2f\"\n", tp.aberr_dra * RTS / 15.0,
           tp.aberr_ddec * RTS);
    if (tp.parallax) showcor("diurnal parallax", tp.px_geo, tp.px_site);
    printf("atmospheric refraction %.3f deg  dRA %.3fs dDec %.2f\"\n", tp.refraction,
           tp.refr_dra * RTS / 15.0, tp.refr_ddec * RTS);
    printf("Topocentric:  Altitude %.3f deg, ", tp.refracted_elevation);
    printf("Azimuth %.3f deg\n", tp.azimuth);
    printf("Topocentric: R.A.");
    hms(tp.ra);
    printf(" Dec.");
    dms(tp.decl);
    printf("\n");
}

int moonphase(double d, double dist) {
    int k = (int)(d / 90.0);
    // d is below 360 in exact arithmetic; a value rounded up to 360 is the
    // end of the last quarter, not a fifth one.
    if (k < 0) k = 0;
    if (k > 3) k = 3;
    double f = d - 90.0 * k;
    double w = dist / 0.031831200544999994;  // days per degree
    if (f > 45.0) {
        printf("Phase %.1f days before ", (90.0 - f) * w);
        k = (k + 1) % 4;
    } else {
        printf("Phase %.1f days past ", f * w);
    }
    printf("%s\n", quarter_names[k]);
    return 0;
}

int showevents(const struct events *e, double J0) {
    static const char *const warnings[] = {nullptr, "? Transit time did not converge.\n",
                                           "? Rise time did not converge.\n",
                                           "? Set time did not converge.\n"};
    if (e->warning > EVW_NONE && e->warning <= EVW_SET) printf("%s", warnings[e->warning]);
    if (!e->found) return 0;
    int prtsave = prtflg;
    prtflg = 1;
    showevent("local meridian transit ", e->t_trnsit, e->tdt_last);
    if (e->t_rise != -1.0) showevent("rises ", e->t_rise, e->tdt_last);
    if (e->t_set != -1.0) {
        showevent("sets ", e->t_set, e->tdt_last);
        if (e->t_rise != -1.0 && e->t_set - e->t_rise > 0.0 && e->t_set - e->t_rise < 1.0)
            printf("Visible hours %.4f\n", (e->t_set - e->t_rise) * 24.0);
    }
    // An absent event (-1) is always far from the date.
    if (std::fabs(J0 - e->t_rise) > 0.5 && std::fabs(J0 - e->t_trnsit) > 0.5 &&
        std::fabs(J0 - e->t_set) > 0.5)
        printf("? wrong event date.\n");
    prtflg = prtsave;
    return 0;
}

void ansplace(const struct place &pl) {
    if (pl.kind != PLACE_STAR) ansfield(pl.lightdist);
    ansfield(pl.apparent[0]);
    ansfield(pl.apparent[1]);
}
