// Printing helpers of the report.
#include "console/printing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "time/calendar.h"
#include "time/deltat.h"

namespace {

// x (radians) as hours, minutes and milliseconds of time, rounded to the
// millisecond; h is 24 when x rounds up to a full turn.
void hmsparts(double x, int *h, int *m, long *ms) {
    double s = x * (12.0 / PI);
    if (s < 0.0) s += 24.0;
    *h = (int)s;
    double f = (s - *h) * 60.0;
    *m = (int)f;
    double sec = (f - *m) * 60.0;
    *ms = (long)(sec * 1000.0 + 0.5);
    if (*ms > 59999) {
        *ms -= 60000;
        *m += 1;
        if (*m > 59) {
            *m -= 60;
            *h += 1;
        }
    }
}

}  // namespace

int hmsfullturn(double x) {
    int h, m;
    long ms;
    hmsparts(x, &h, &m, &ms);
    return h >= 24;
}

int hms(double x) {
    int h, m;
    long ms;
    hmsparts(x, &h, &m, &ms);
    if (h >= 24) h -= 24;  // a hair below 24h is 0h
    printf("%3dh %02dm %02ld.%03lds  ", h, m, ms / 1000, ms % 1000);
    return 0;
}

int dms(double x) {
    double s = x * RTD;
    if (s < 0.0) {
        printf(" -");
        s = -s;
    } else {
        printf("  ");
    }
    int d = (int)s;
    double f = (s - d) * 60.0;
    int m = (int)f;
    double sec = (f - m) * 60.0;
    // Seconds that round up to 60.00 carry into the minutes and degrees.
    char ss[32];
    snprintf(ss, sizeof ss, "%05.2f", sec);
    if (ss[0] == '6' && ss[1] == '0') {
        snprintf(ss, sizeof ss, "00.00");
        if (++m > 59) {
            m = 0;
            d++;
        }
    }
    printf("%3dd %02d' %s\"  ", d, m, ss);
    return 0;
}

int showrd(const char *msg, const double pol[]) {
    printf("%s  R.A. ", msg);
    hms(pol[0]);
    printf("Dec. ");
    dms(pol[1]);
    printf("\n");
    return 0;
}

int showcor(const char *strng, const double p0[], const double dp[]) {
    double p[3] = {p0[0], p0[1], p0[2]};
    double q[3], dr, dd;
    for (int i = 0; i < 3; i++) q[i] = p[i] + dp[i];
    deltap(p, q, &dr, &dd);
    printf("%s dRA %.3fs dDec %.2f\"\n", strng, RTS * dr / 15.0, RTS * dd);
    return 0;
}

int jtocals(double J, const char *scale) {
    struct calday d;
    if (calday_of(J, &d) != 0) {
        if (prtflg) printf("Year out of range.\n");
        return 0;
    }
    // A time of day that rounds up to 24h is the next date's 0h.
    if (hmsfullturn(2.0 * PI * (d.g - floor(d.g))) && calday_of(std::floor(J + 0.5) + 0.5, &d) != 0) {
        if (prtflg) printf("Year out of range.\n");
        return 0;
    }
    if (d.setyear) cyear = d.year_offered;
    if (prtflg) {
        if (d.bc)
            printf("%ld B.C. ", d.year);
        else
            printf("%ld ", d.year);
        printf("%s %d %s", months[d.month - 1], (int)d.g, days[d.weekday]);
        hms(2.0 * PI * (d.g - floor(d.g)));
        printf("%s\n", scale ? scale : "");
    }
    return 0;
}

int jtocal(double J) {
    return jtocals(J, J == TDT ? "TDT" : (J == UT ? "UT" : nullptr));
}

instant dateline(double J) {
    const instant t = make_instant(J, timescale{jdflag, dtgiven});
    JD = J;
    TDT = t.tdt;
    UT = t.ut;
    if (jdflag == 1) jtocal(UT);
    if (jdflag == 2) jtocal(TDT);
    jtocal(JD);
    return t;
}

int update(void) {
    dateline(JD);
    return 0;
}
