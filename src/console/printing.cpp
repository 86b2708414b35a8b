// Printing helpers of the report.
#include "console/printing.h"
#include "console/session.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/out.h"
#include "core/angles.h"
#include "constellations/constel.h"
#include "core/constants.h"
#include "core/state.h"
#include "core/text.h"
#include "time/calendar.h"
#include "time/deltat.h"

// Turns angles in radians and Julian dates into the report's text. The put_ functions only add to
// the output buffer, so that a caller can compose a line from several of them; hms, dms, showrd
// and showcor wrap them and end with out_end. Times of day go through hmsparts, which rounds to
// the millisecond, and hmsfullturn lets jtocals move to the next date when that rounding reaches
// 24h. dateline stores JD, TDT and UT before it prints, because jtocal names the scale by
// comparing its date with those globals.
void hmsparts(double x, int *h, int *m, long *ms) {
    double s = x * (12.0 / PI);
    if (s < 0.0) s += 24.0;
    *h = (int)s;
    double f = (s - *h) * 60.0;
    *m = (int)f;
    double sec = (f - *m) * 60.0;
    *ms = (long)(sec * 1000.0 + 0.5);
    // Rounding can give 60000, as 59.9996 s does, and the carry then runs through the minutes into
    // the hours. The hours may be left at 24, which is how hmsfullturn and put_hms recognise a
    // full turn.
    if (*ms > 59999) {
        *ms -= 60000;
        *m += 1;
        if (*m > 59) {
            *m -= 60;
            *h += 1;
        }
    }
}

int hmsfullturn(double x) {
    int h, m;
    long ms;
    hmsparts(x, &h, &m, &ms);
    return h >= 24;
}

// hms and dms into the output buffer.
void put_hms(double x) {
    int h, m;
    long ms;
    hmsparts(x, &h, &m, &ms);
    if (h >= 24) h -= 24;  // a hair below 24h is 0h
    // "%3dh %02dm %02ld.%03lds  "
    out_i(h, 3);
    out_s("h ");
    out_i(m, 2, true);
    out_s("m ");
    out_i(ms / 1000, 2, true);
    out_c('.');
    out_i(ms % 1000, 3, true);
    out_s("s  ");
}

void put_dms(double x) {
    double s = x * RTD;
    if (s < 0.0) {
        // The sign is written apart from the degrees, because an int of 0 would lose it for an
        // angle such as -0d 30'.
        out_s(" -");
        s = -s;
    } else {
        out_s("  ");
    }
    int d = (int)s;
    double f = (s - d) * 60.0;
    int m = (int)f;
    double sec = (f - m) * 60.0;
    // The seconds as "%.2f", formatted once: those that round up to 60.00
    // carry into the minutes and degrees.
    char ss[400];
    const bool finite = std::isfinite(sec);
    const size_t k = finite ? out_digits(ss, sizeof ss, sec, 2) : 0;
    // The text of 6.00 has a point in second place, so only seconds that round up, such as 59.996,
    // match here.
    const bool carry = finite && ss[0] == '6' && ss[1] == '0';
    if (carry) {
        if (++m > 59) {
            m = 0;
            d++;
        }
    }
    // "%3dd %02d' %05.2f\"  "
    out_i(d, 3);
    out_s("d ");
    out_i(m, 2, true);
    out_s("' ");
    if (carry)
        out_s("00.00");
    else if (finite)
        out_text(ss, k, 5, true);
    else
        out_f(sec, 2, 5, true);  // printf pads "nan" with spaces
    out_s("\"  ");
}

int hms(double x) {
    put_hms(x);
    out_end();
    return 0;
}

int dms(double x) {
    put_dms(x);
    out_end();
    return 0;
}

void put_rd(const char *msg, const double pol[]) {
    out_s(msg);
    out_s("  R.A. ");
    put_hms(pol[0]);
    out_s("Dec. ");
    put_dms(pol[1]);
    out_c('\n');
}

int showrd(const char *msg, const double pol[]) {
    put_rd(msg, pol);
    out_end();
    return 0;
}

void put_cor(const char *strng, const double p0[], const double dp[]) {
    double p[3] = {p0[0], p0[1], p0[2]};
    double q[3], dr, dd;
    for (int i = 0; i < 3; i++) q[i] = p[i] + dp[i];
    deltap(p, q, &dr, &dd);
    // "%s dRA %.3fs dDec %.2f\"\n"
    out_s(strng);
    out_s(" dRA ");
    // RTS gives seconds of arc and 15 of them make one second of time, so 30" is printed as
    // 2.000s.
    out_f(RTS * dr / 15.0, 3);
    out_s("s dDec ");
    out_f(RTS * dd, 2);
    out_s("\"\n");
}

int showcor(const char *strng, const double p0[], const double dp[]) {
    put_cor(strng, p0, dp);
    out_end();
    return 0;
}

int jtocals(double J, const char *scale) {
    struct calday d;
    if (calday_of(J, &d) != 0) {
        if (prtflg) {
            out_s("Year out of range.\n");
            out_end();
        }
        // An unusable date also returns 0 and leaves cyear as it was.
        return 0;
    }
    // A time of day that rounds up to 24h is the next date's 0h.
    if (hmsfullturn(2.0 * PI * (d.g - floor(d.g))) && calday_of(std::floor(J + 0.5) + 0.5, &d) != 0) {
        if (prtflg) {
            out_s("Year out of range.\n");
            out_end();
        }
        return 0;
    }
    if (d.setyear) cyear = d.year_offered;
    if (prtflg) {
        out_i(d.year);
        out_s(d.bc ? " B.C. " : " ");
        out_s(months[d.month - 1]);
        out_c(' ');
        out_i((int)d.g);
        out_c(' ');
        out_s(days[d.weekday]);
        put_hms(2.0 * PI * (d.g - floor(d.g)));
        out_s(scale ? scale : "");
        out_c('\n');
        out_end();
    }
    return 0;
}

int jtocal(double J) {
    // The exact comparison works for dateline, which passes the very doubles it stored; when TDT
    // and UT are equal, TDT is named.
    return jtocals(J, J == TDT ? "TDT" : (J == UT ? "UT" : nullptr));
}

instant dateline(double J) {
    const instant t = make_instant(J, timescale{jdflag, dtgiven});
    JD = J;
    TDT = t.tdt;
    UT = t.ut;
    if (jdflag == 1) jtocal(UT);
    if (jdflag == 2) jtocal(TDT);
    // JD's own line comes last, so its year is the one that stays in cyear.
    jtocal(JD);
    return t;
}

int update(void) {
    dateline(JD);
    return 0;
}

int showcname(const char *in) {
    char buf[80], shown[80];
    cname(in, buf, sizeof buf);
    printf("\n              %s\n", headingname(buf, shown, sizeof shown));
    return 0;
}

std::string shown_name(const char *name) {
    std::string s(name ? name : "");
    // Bytes from 0x80 up are kept, so UTF-8 names survive; the cast stops them from comparing as
    // negative where char is signed.
    for (char &c : s)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';
    return s;
}

// A name read from a file or typed may hold control bytes: the line stays one line.
void sayline(const char *line) { printf("%s\n", shown_name(line).c_str()); }
