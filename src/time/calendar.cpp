// Calendar dates and Julian dates.
#include "time/calendar.h"

#include <cmath>

#include "core/constants.h"

const char *const months[12] = {"January", "February", "March",     "April",
                                "May",     "June",     "July",      "August",
                                "September", "October", "November", "December"};
const char *const days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

// Day of the year on which each month begins (common year).
static const int m_day[13] = {1,   32,  60,  91,  121, 152, 182,
                              213, 244, 274, 305, 335, 366};

// Integer division rounding towards minus infinity.
static long floordiv(long a, long b) {
    long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int incalendar(double J) { return J >= JD_CALFIRST && J < JD_CALEND; }

double caltoj(long year, int month, double day, bool *julian) {
    if (julian) *julian = false;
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
    if (julian) *julian = !gregorian;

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

int calday_of(double J, struct calday *d) {
    long a;
    long year;
    int mon, dom;
    bool bc = J < 1721423.5;
    d->setyear = false;

    // A date hundreds of millions of years away (or not a number) has day
    // numbers beyond the integer arithmetic below: no calendar date.
    if (!(std::fabs(J) < 1e11)) return -1;

    if (J < 4748.5) {
        int y, mo, dd;
        bc_jtoc(J, &y, &mo, &dd);
        a = (long)floor(J + 0.5);
        year = -y;  // printed as a positive B.C. number; the year offered stays
        mon = mo;
        dom = dd;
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
        d->setyear = true;
        d->year_offered = year;
        if (bc) {
            year = 1 - year;
            d->year_offered = -year;
        }
    }

    d->bc = bc;
    d->year = year;
    d->month = mon;
    d->weekday = a > 0 ? (int)((a + 1) % 7) : (int)(6 - ((5 - a) % 7));
    d->g = dom + (J - a + 0.5);
    return 0;
}

void jdndate(long long z, long long *year, int *month, int *day) {
    // Meeus, Astronomical Algorithms, chapter 7.
    long long a = z;
    if (z >= 2299161) {
        long long alpha = (long long)std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - alpha / 4;
    }
    long long b = a + 1524;
    long long c = (long long)std::floor((b - 122.1) / 365.25);
    long long d = (long long)std::floor(365.25 * c);
    long long e = (long long)std::floor((b - d) / 30.6001);
    *day = (int)(b - d - (long long)std::floor(30.6001 * e));
    *month = (int)(e < 14 ? e - 1 : e - 13);
    *year = *month > 2 ? c - 4716 : c - 4715;
}
