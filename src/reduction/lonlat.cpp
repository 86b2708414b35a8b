// Ecliptic longitude, latitude and radius of an equatorial J2000 vector.
#include "reduction/lonlat.h"

#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"
#include "frames/epsiln.h"
#include "frames/precess.h"

// ofdate nonzero: referred to the mean ecliptic and equinox of J;
// zero: to the ecliptic and equinox of J2000.
int lonlat(double pp[], double J, double polar[], int ofdate) {
    double s[3];
    for (int i = 0; i < 3; i++) s[i] = pp[i];
    double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);

    if (ofdate) {
        precess(s, J, -1);
        epsiln(J);
    } else {
        epsiln(J2000);
    }

    double lon = zatan2(s[0], coseps * s[1] + sineps * s[2]);
    double lat = std::asin((coseps * s[2] - sineps * s[1]) / r);
    polar[0] = lon;
    polar[1] = lat;
    polar[2] = r;

    if (prtflg) {
        printf("ecliptic long");
        dms(lon);
        printf(" lat");
        dms(lat);
        printf(" rad %.9E\n", r);
    }
    return 0;
}
