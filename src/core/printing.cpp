// Printing helpers of the report.
#include "core/printing.h"

#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"

int hms(double x) {
    double s = x * (12.0 / PI);
    if (s < 0.0) s += 24.0;
    int h = (int)s;
    double f = (s - h) * 60.0;
    int m = (int)f;
    double sec = (f - m) * 60.0;
    long ms = (long)(sec * 1000.0 + 0.5);
    if (ms > 59999) {
        ms -= 60000;
        m += 1;
        if (m > 59) {
            m -= 60;
            h += 1;
        }
    }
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
    printf("%3dd %02d' %05.2f\"  ", d, m, sec);
    return 0;
}

int showrd(const char *msg, const double pol[]) {
    if (prtflg) {
        printf("%s  R.A. ", msg);
        hms(pol[0]);
        printf("Dec. ");
        dms(pol[1]);
        printf("\n");
    }
    return 0;
}

int showcor(const char *strng, double p[], double dp[]) {
    if (!prtflg) return 0;
    double q[3], dr, dd;
    for (int i = 0; i < 3; i++) q[i] = p[i] + dp[i];
    deltap(p, q, &dr, &dd);
    printf("%s dRA %.3fs dDec %.2f\"\n", strng, RTS * dr / 15.0, RTS * dd);
    return 0;
}
