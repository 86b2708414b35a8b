// Visibility chart: for up to seven local dates, one panel each with the
// object's altitude through the date over the Sun's daylight, twilights and
// night, the horizon line and the upper transits, written as an SVG document.
#ifndef ORL_CONSOLE_CHART_H
#define ORL_CONSOLE_CHART_H

#include <cstdio>

static const int CHART_MAXDAYS = 7;

// The Sun's sky, from the Sun's altitude: above the horizon, then down to -6,
// -12 and -18 degrees, then below.
enum { SKY_DAY, SKY_CIVIL, SKY_NAUTICAL, SKY_ASTRONOMICAL, SKY_NIGHT };

struct chartband {
    double x0, x1;  // hours from the start of the date, x0 <= x1
    int sky;        // SKY_DAY to SKY_NIGHT
};

struct chartday {
    const char *label;           // the date, e.g. "Sun 2026-03-29"
    double hours;                // length of the date: 24, or 23 and 25 at clock changes
    int npts;                    // samples of the object's altitude, in time order
    const double *x;             // their instants, hours from the start of the date
    const double *alt;           // their altitudes, degrees
    int nbands;                  // the Sun's sky through the date; gaps stay unshaded
    const chartband *bands;
    int ntransit;                // upper transits
    const double *transit_x;     // hours from the start of the date
    const double *transit_alt;   // degrees
    int nticks;                  // hour marks; 0 for every three hours from 00
    const double *tick_x;        // hours from the start of the date
    const char *const *tick_label;  // the local time there, e.g. "03"
};

struct chartsheet {
    const char *title;    // e.g. "Moon from Berlin, 52.52 N 13.40 E"
    const char *object;   // the curve's name in the legend, e.g. "Moon"
    double horizon;       // altitude of the horizon line, degrees
    int ndays;            // 1 to CHART_MAXDAYS
    const chartday *days;
};

// Writes chart c to fp as an SVG document: the panels share one scale of
// hours and one of degrees, which spans the samples and the horizon.  Returns 0;
// -1 for a bad chart (nothing written) or when writing fails.
int chart_svg(FILE *fp, const chartsheet *c);

#endif
