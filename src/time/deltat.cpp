// Time scales: the working date in TDT and UT, and Delta T = TDT - UT.
#include "time/deltat.h"

#include <cmath>

#include "core/state.h"

// Delta T in seconds at the beginning of every hundredth year from -1000
// to 1700 (entry n: year 100 n - 1000).
static const short m_s[28] = {
    25428, 23700, 22000, 21000, 19040, 17190, 15530, 14080, 12790, 11640,
    10580, 9600,  8640,  7680,  6700,  5710,  4740,  3810,  2960,  2200,
    1570,  1090,  740,   490,   320,   200,   120,   9,
};

// Delta T in 0.01 s at the beginning of each year.  Index k of the full
// table stands for the year 1620 + k (k = 0 ... 391, the year 2011); the
// interpolation never reads below 1698, so the table held here starts at
// 1690 (k = DT_FIRST).
static const int DT_FIRST = 70;
// This sizes the array: surplus entries fail to compile, but missing ones silently become 0. The
// 2011.0 limit and the constant 66.32 in deltat_of repeat the last entry, so they must move with
// it.
static const int DT_LAST = 391;
static const short dt[DT_LAST - DT_FIRST + 1] = {
    /* 1690 */ 1000, 1000, 900,  900,  900,  900,  900,  900,  900,  900,
    /* 1700 */ 900,  900,  900,  900,  900,  900,  900,  900,  1000, 1000,
    /* 1710 */ 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1100, 1100, 1100,
    /* 1720 */ 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100,
    /* 1730 */ 1100, 1100, 1100, 1100, 1200, 1200, 1200, 1200, 1200, 1200,
    /* 1740 */ 1200, 1200, 1200, 1200, 1300, 1300, 1300, 1300, 1300, 1300,
    /* 1750 */ 1300, 1400, 1400, 1400, 1400, 1400, 1400, 1400, 1500, 1500,
    /* 1760 */ 1500, 1500, 1500, 1500, 1500, 1600, 1600, 1600, 1600, 1600,
    /* 1770 */ 1600, 1600, 1600, 1600, 1600, 1700, 1700, 1700, 1700, 1700,
    /* 1780 */ 1700, 1700, 1700, 1700, 1700, 1700, 1700, 1700, 1700, 1700,
    /* 1790 */ 1700, 1700, 1600, 1600, 1600, 1600, 1500, 1500, 1400, 1400,
    /* 1800 */ 1370, 1340, 1310, 1290, 1270, 1260, 1250, 1250, 1250, 1250,
    /* 1810 */ 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1240, 1230, 1220,
    /* 1820 */ 1200, 1170, 1140, 1110, 1060, 1020, 960,  910,  860,  800,
    /* 1830 */ 750,  700,  660,  630,  600,  580,  570,  560,  560,  560,
    /* 1840 */ 570,  580,  590,  610,  620,  630,  650,  660,  680,  690,
    /* 1850 */ 710,  720,  730,  740,  750,  760,  770,  770,  780,  780,
    /* 1860 */ 788,  782,  754,  697,  640,  602,  541,  410,  292,  182,
    /* 1870 */ 161,  10,   -102, -128, -269, -324, -364, -454, -471, -511,
    /* 1880 */ -540, -542, -520, -546, -546, -579, -563, -564, -580, -566,
    /* 1890 */ -587, -601, -619, -664, -644, -647, -609, -576, -466, -374,
    /* 1900 */ -272, -154, -2,   124,  264,  386,  537,  614,  775,  913,
    /* 1910 */ 1046, 1153, 1336, 1465, 1601, 1720, 1824, 1906, 2025, 2095,
    /* 1920 */ 2116, 2225, 2241, 2303, 2349, 2362, 2386, 2449, 2434, 2408,
    /* 1930 */ 2402, 2400, 2387, 2395, 2386, 2393, 2373, 2392, 2396, 2402,
    /* 1940 */ 2433, 2483, 2530, 2570, 2624, 2677, 2728, 2778, 2825, 2871,
    /* 1950 */ 2915, 2957, 2997, 3036, 3072, 3107, 3135, 3168, 3218, 3268,
    /* 1960 */ 3315, 3359, 3400, 3447, 3503, 3573, 3654, 3743, 3829, 3920,
    /* 1970 */ 4018, 4117, 4223, 4337, 4449, 4548, 4646, 4752, 4853, 4959,
    /* 1980 */ 5054, 5138, 5217, 5296, 5379, 5434, 5487, 5532, 5582, 5630,
    /* 1990 */ 5686, 5757, 5831, 5912, 5998, 6078, 6163, 6230, 6297, 6347,
    /* 2000 */ 6383, 6409, 6430, 6447, 6457, 6469, 6485, 6515, 6546, 6578,
    /* 2010 */ 6607, 6632,
};

// The index is not checked: k must lie in 70-391. T(380) reads dt[310], which is 6383 for the year
// 2000.
static int T(int k) { return dt[k - DT_FIRST]; }

// First difference T(j+1) - T(j); 0 beyond the end of the table.
static int delta(int j) {
    // For 2009 (k = 389) dtinterp asks for delta(391), which would need entry 392; the 0 keeps
    // that read inside the table.
    if (j < 0 || j + 1 > DT_LAST) return 0;
    return T(j + 1) - T(j);
}

// Bessel's interpolation to fourth differences, 1700 <= Y <= 2011; result
// in units of 0.01 s.
static double dtinterp(double Y) {
    double F = floor(Y);
    int k = (int)F - 1620;
    double x = Y - F;

    double p = T(k);
    // Y = 2011 stops here with 6632, since there is no next entry to interpolate towards.
    if (k + 1 > DT_LAST) return p;
    p += x * (T(k + 1) - T(k));
    // From 2010 up to 2011 the result stays linear: 2010.5 gives 6619.5.
    if (k - 1 < 0 || k + 2 > DT_LAST) return p;

    int s1 = delta(k - 1) - delta(k - 2);
    int s2 = delta(k) - delta(k - 1);
    int s3 = delta(k + 1) - delta(k);
    int s4 = delta(k + 2) - delta(k + 1);
    // The corrections vanish at x = 0, so whole years return the table entry exactly. For 2000.5
    // the linear part is 6396; s2 = -10 and s3 = -5 with B = -0.0625 add 0.9375.
    double B = 0.25 * x * (x - 1.0);
    p += B * (s2 + s3);

    int t1 = s2 - s1;
    int t2 = s3 - s2;
    int t3 = s4 - s3;
    B = 2.0 * B / 3.0;
    p += (x - 0.5) * B * t2;
    if (k - 2 < 0 || k + 3 > DT_LAST + 1) return p;

    int f1 = t2 - t1;
    int f2 = t3 - t2;
    // B is built up from the previous term's factor, so these steps cannot be reordered. For
    // 2000.5 it becomes about 0.0117, and f1 + f2 = -3 brings the result to about 6396.90, or
    // 63.97 s.
    B = 0.125 * B * (x + 1.0) * (x - 2.0);
    p += B * (f1 + f2);
    return p;
}

double deltat(double Y) { return deltat_of(Y, dtgiven); }

double deltat_of(double Y, double dtgiven) {
    // Zero means "not given", so a fixed Delta T of exactly 0 cannot be requested here;
    // make_instant gets it through jdflag instead.
    if (dtgiven != 0.0) return dtgiven;
    if (Y > 2111.0) {
        double u = (Y - 1820.0) * 0.01;
        return 32.0 * u * u - 20.0;
    }
    if (Y > 2011.0) {
        double t = Y - 2011.0;
        // The cubic starts from the table's 66.32 s at 2011 and meets the parabola above at 2111,
        // both giving 250.98 s, so there is no jump at either end.
        return 66.32 + t * (0.223 + t * (0.03231376 - 0.0001607784 * t));
    }
    if (Y >= 1700.0) return dtinterp(Y) * 0.01;
    if (Y > -1000.0) {
        int i = (int)Y;
        int n = (i + 1000) / 100;
        // Linear within the century: 1650 has n = 26, giving 120 + 0.5 * (9 - 120) = 64.5 s. Since
        // Y < 1700, n + 1 is at most 27, the last entry.
        return m_s[n] + (Y - (100.0 * n - 1000.0)) * 0.01 * (m_s[n + 1] - m_s[n]);
    }
    // Y = -1000 itself comes here, as does a NaN, which fails every comparison above and is
    // returned as NaN.
    double u = (Y - 1820.0) * 0.01;
    return 32.0 * u * u - 20.0;
}

double julian_year(double J) { return 2000.0 + (J - 2451545.0) / 365.25; }

instant make_instant(double J, const timescale &ts) {
    instant t;
    t.jd = J;
    // The year comes from J in its input scale, so going from UT to TDT needs no iteration.
    const double Y = julian_year(J);
    switch (ts.jdflag) {
    case 1:
        t.tdt = J;
        t.deltat = deltat_of(Y, ts.dtgiven);
        t.ut = t.tdt - t.deltat / 86400.0;
        break;
    case 2:
        t.ut = J;
        t.deltat = deltat_of(Y, ts.dtgiven);
        t.tdt = t.ut + t.deltat / 86400.0;
        break;
    // Any jdflag other than 1 or 2 lands here, and dtgiven is then ignored.
    default:
        t.tdt = J;
        t.ut = J;
        t.deltat = 0.0;
        break;
    }
    return t;
}
