// Console prompts, calendar conversion and the printing and angle helpers.
#include "console/dms.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/kfiles.h"
#include "console/orl200.h"
#include "time/deltat.h"

const char intfmt[] = "%d";
const char lngfmt[] = "%ld";
const char dblfmt[] = "%lf";
const char strfmt[] = "%s";

long cyear = 1986;
const char *const months[12] = {"January", "February", "March",     "April",
                                "May",     "June",     "July",      "August",
                                "September", "October", "November", "December"};
const char *const days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

// Defaults of the date and time prompts.
static int hours = 0;
static int minutes = 0;
static double seconds = 0.0;
static int month = 1;
static double day = 1.0;

// Day of the year on which each month begins (common year).
static const int m_day[13] = {1,   32,  60,  91,  121, 152, 182,
                              213, 244, 274, 305, 335, 366};

static int eof_seen = 0;

int input_ended(void) { return eof_seen; }

void endofinput(void) {
    fflush(stdout);
    if (ephfile) {
        fclose(ephfile);
        ephfile = nullptr;
    }
    exit(0);
}

// Writes an angle (radians) to the answer file while ephprint is set.
static void anscopy(double x) {
    if (ephprint && ephfile) fprintf(ephfile, " %.10e", x);
}

// Scans the answer s into *num with one of the four formats.  A leading
// value followed by other characters is taken; nothing that does not fit
// the variable, and no non-finite double, is stored.
static void scanvalue(const char *s, void *num, const char *format) {
    char *end;
    if (format == intfmt) {
        errno = 0;
        long v = strtol(s, &end, 10);
        if (end != s && errno != ERANGE && v >= INT_MIN && v <= INT_MAX)
            *(int *)num = (int)v;
    } else if (format == lngfmt) {
        errno = 0;
        long v = strtol(s, &end, 10);
        // The variable is a 32-bit quantity wherever the program runs.
        if (end != s && errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX)
            *(long *)num = v;
    } else if (format == dblfmt) {
        double v = strtod(s, &end);  // overflow gives inf, rejected here
        if (end != s && std::isfinite(v)) *(double *)num = v;
    } else if (format == strfmt) {
        s += strspn(s, " \t\r\n\v\f");
        size_t len = strcspn(s, " \t\r\n\v\f");
        if (len > 0) {
            memcpy(num, s, len);
            ((char *)num)[len] = '\0';
        }
    }
}

int getnum(const char *msg, void *num, const char *format) {
    // A caller that asks again after being told that the input has ended
    // would wait for nothing: end the program instead.
    if (eof_seen) endofinput();

    printf("%s (", msg);
    if (format == strfmt)
        printf("%s", (char *)num);
    else if (format == dblfmt)
        printf("%lf", *(double *)num);
    else if (format == intfmt)
        printf("%d", *(int *)num);
    else if (format == lngfmt)
        printf("%ld", *(long *)num);
    else
        printf("Illegal input format\n");
    printf(") ? ");
    fflush(stdout);

    // 40 bytes: a longer line leaves its remainder for the next prompt.
    char s[40];
    s[0] = '\0';
    if (!fgets(s, sizeof s, stdin)) {
        eof_seen = 1;
        return -1;
    }
    // A line of exactly 39 characters fills the buffer without its line
    // end; take the line end too, or the next prompt would read it as an
    // empty answer.
    if (strlen(s) == sizeof s - 1 && s[sizeof s - 2] != '\n') {
        int c = getc(stdin);
        if (c != '\n' && c != EOF) ungetc(c, stdin);
    }
    s[strcspn(s, "\n")] = '\0';
    if (s[0] != '\0') scanvalue(s, num, format);
    return 0;
}

double gethms(void) {
    if (getnum("Time: Hours", &hours, intfmt) < 0) return 0.0;
    if (getnum("Minutes", &minutes, intfmt) < 0) return 0.0;
    if (getnum("Seconds", &seconds, dblfmt) < 0) return 0.0;
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

double zgetdate(void) {
    if (getnum("Calendar date: Year", &cyear, lngfmt) < 0) return 0.0;
    if ((unsigned long)cyear + 4713UL > 58707UL) {
        printf("Year out of range.\n");
        return 0.0;
    }
    if (cyear == 0) {
        printf("There is no year 0.\n");
        return 0.0;
    }
    if (getnum("Month (1-12)", &month, intfmt) < 0) return 0.0;
    if (getnum("Day.fraction", &day, dblfmt) < 0) return 0.0;
    return caltoj(cyear, month, day);
}

// Integer division rounding towards minus infinity.
static long floordiv(long a, long b) {
    long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

double caltoj(long year, int month, double day) {
    // Months outside 1-12 are carried into the year first (month 13 is
    // January of the next year, month 0 December of the last), counting in
    // astronomical years, which have a year 0.  Wide integers: a month far
    // outside 1-12 must not overflow.
    long ay = (year < 0 ? year + 1 : year) + floordiv((long)month - 1, 12);
    long mo = (long)month - 12 * floordiv((long)month - 1, 12);
    year = ay <= 0 ? ay - 1 : ay;

    long y = year < 0 ? year + 4801 : year + 4800;
    long m = mo;
    if (mo <= 2) {
        m = mo + 12;
        y -= 1;
    }

    bool gregorian = year > 1582 ||
                     (year == 1582 && (mo == 11 || mo == 12 ||
                                       (mo == 10 && day >= 15.0)));
    if (!gregorian) printf(" Julian Calendar assumed.\n");

    if (!gregorian && year < -4700) {
        long A = -(year + 1);
        double d = m_day[mo - 1] - 1 + day;
        if (floordiv(A, 4) * 4 == A && mo >= 3) d += 1.0;
        return 1721056.0 + d - 365.0 * A - (double)floordiv(A, 4) + 0.5;
    }

    long c;
    if (gregorian)
        c = (y / 100) / 4 - y / 100;
    else
        c = -38;
    long r = (306 * (m + 1)) / 10 + (36525 * y) / 100 + c;
    return (double)r + day - 32167.5;
}

int bc_jtoc(double J, int *year, int *month, int *day) {
    // Day number 0 is January 1 of the astronomical year -4712, a leap
    // year; the Julian calendar repeats every 1461 days.
    long N = (long)floor(J + 0.5);
    long q = floordiv(N, 1461);
    long r = N - 1461 * q;
    long yoff, doy;
    if (r < 366) {
        yoff = 0;
        doy = r;
    } else {
        yoff = 1 + (r - 366) / 365;
        doy = (r - 366) % 365;
    }
    bool leap = yoff == 0;
    long ay = -4712 + 4 * q + yoff;
    int mo = 0;
    while (mo < 11) {
        int next = m_day[mo + 1] - 1 + ((leap && mo + 1 >= 2) ? 1 : 0);
        if (doy < next) break;
        ++mo;
    }
    int start = m_day[mo] - 1 + ((leap && mo >= 2) ? 1 : 0);
    *month = mo + 1;
    *day = (int)(doy - start + 1);
    *year = (int)(ay <= 0 ? -(1 - ay) : ay);
    return 0;
}

int jtocal(double J) {
    long a;
    long year;
    int mon, dom;
    bool bc = J < 1721423.5;

    // A date hundreds of millions of years away (or not a number) has day
    // numbers beyond the integer arithmetic below: no calendar date.
    if (!(std::fabs(J) < 1e11)) {
        if (prtflg) printf("Year out of range.\n");
        return 0;
    }

    if (J < 4748.5) {
        int y, mo, d;
        bc_jtoc(J, &y, &mo, &d);
        a = (long)floor(J + 0.5);
        year = -y;  // printed as a positive B.C. number; cyear stays
        mon = mo;
        dom = d;
    } else {
        a = (long)(J + 0.5);
        long B;
        if (a < 2299160.5) {
            B = a + 1524;
        } else {
            long alpha = (100 * a + 3204500) / 3652425;
            B = a + 1486 + alpha - alpha / 4;
        }
        long C = (100 * B - 12210) / 36525;
        long D = (36525 * C) / 100;
        long E = (100 * (B - D)) / 3061;
        dom = (int)(B - D - (306 * E) / 10);
        mon = (int)(E > 13 ? E - 13 : E - 1);
        year = (mon == 1 || mon == 2) ? C - 4715 : C - 4716;
        cyear = year;
        if (bc) {
            year = 1 - year;
            cyear = -year;
        }
    }

    int wd = a > 0 ? (int)((a + 1) % 7) : (int)(6 - ((5 - a) % 7));
    double g = dom + (J - a + 0.5);

    if (prtflg) {
        if (bc)
            printf("%ld B.C. ", year);
        else
            printf("%ld ", year);
        printf("%s %d %s", months[mon - 1], (int)g, days[wd]);
        hms(2.0 * PI * (g - floor(g)));
        if (J == TDT)
            printf("TDT\n");
        else if (J == UT)
            printf("UT\n");
        else
            printf("\n");
    }
    return 0;
}

int hms(double x) {
    anscopy(x);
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
    anscopy(x);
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

int showrd(const char *msg, double p[], double pol[]) {
    double r = sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    pol[0] = zatan2(p[0], p[1]);
    pol[1] = asin(p[2] / r);
    pol[2] = r;
    if (prtflg) {
        printf("%s  R.A. ", msg);
        hms(pol[0]);
        printf("Dec. ");
        dms(pol[1]);
        printf("\n");
    }
    return 0;
}

int deltap(double p0[], double p1[], double *dr, double *dd) {
    long double A = 0, B = 0, C = 0;
    for (int i = 0; i < 3; i++) {
        long double x = p0[i], y = p1[i], d = y - x;
        A += x * x;
        B += y * y;
        C += d * d;
    }
    double r0 = sqrt((double)A);
    double r1 = sqrt((double)B);

    if (r0 < 1e-7 || r1 < 1e-7 || C / (A + B) > 5e-7) {
        double dra = zatan2(p1[0], p1[1]) - zatan2(p0[0], p0[1]);
        while (dra < -PI) dra += 2.0 * PI;
        while (dra > PI) dra -= 2.0 * PI;
        *dr = dra;
        *dd = asin(p1[2] / r1) - asin(p0[2] / r0);
        return 0;
    }

    double x = p0[0], y = p0[1];
    double dx = p1[0] - x, dy = p1[1] - y;
    if (x == 0.0) {
        *dr = 1.0e38;
    } else {
        double t = y / x;
        *dr = (dy - y * dx / x) / (x + x * t * t);
    }
    double s0 = p0[2] / r0;
    *dd = (p1[2] / r1 - s0) / sqrt(1.0 - s0 * s0);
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

double mod360(double x) {
    double r = x - 360.0 * trunc(x / 360.0);
    while (r < 0.0) r += 360.0;
    while (r > 360.0) r -= 360.0;
    return r;
}

double modtp(double x) {
    const double tp = PI + PI;
    double r = x - tp * floor(x / tp);
    // Past some 1e16 turns the product above can miss x by far more than a
    // turn, and adding or subtracting a turn would then change nothing:
    // take the exact remainder instead.
    if (!(std::fabs(r) < tp + tp)) r = std::fmod(x, tp);
    while (r < 0.0) r += tp;
    while (r >= tp) r -= tp;
    return r;
}

double zatan2(double x, double y) {
    if (x == 0.0) {
        if (y < 0.0) return 3.0 * PI / 2.0;
        if (y == 0.0) return 0.0;
        return PI / 2.0;
    }
    if (y == 0.0) return x < 0.0 ? PI : 0.0;
    double w;
    if (x < 0.0)
        w = PI;
    else if (y > 0.0)
        w = 0.0;
    else
        w = 2.0 * PI;
    return atan(y / x) + w;
}
