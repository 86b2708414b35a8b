// Printing helpers of the report.
#include "core/printing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"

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

size_t utf8cut(const char *s, size_t max) {
    size_t len = strlen(s);
    if (len <= max) return len;
    // Back from the cut over continuation bytes (10xxxxxx) to the lead byte
    // of the sequence that the cut would split; that sequence goes whole.
    size_t n = max;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) n--;
    return n;
}

const char *headingname(const char *s, char *buf, size_t n) {
    if (n == 0) return buf;
    size_t len = utf8cut(s, n - 1);
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)s[i];
        buf[i] = (c < 0x20 || c == 0x7f) ? '?' : (char)c;
    }
    buf[len] = '\0';
    return buf;
}
