// Built-in records.  The positions of the planets come from the ephemeris
// file, so of these records only the name, mag, sdiam and the DE row are
// used; their elements are left at zero.  The test orbit carries Mars's
// elements.
#include "core/records.h"

// Fields: name, epoch, i, W, w, a, dm, ecc, M, equinox, mag, sdiam, derow.
struct orbit mercury = {"Mercury        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.42, 3.36, 1};
struct orbit venus = {"Venus          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -4.4, 8.34, 2};
struct orbit earth = {"Earth          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -3.86, 0.0, 3};
struct orbit mars = {"Mars           ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1.52, 4.68, 4};
struct orbit jupiter = {"Jupiter        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -9.4, 98.44, 5};
struct orbit saturn = {"Saturn         ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -8.88, 82.73, 6};
struct orbit uranus = {"Uranus         ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -7.19, 35.02, 7};
struct orbit neptune = {"Neptune        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -6.87, 33.5, 8};
struct orbit pluto = {"Pluto          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1.0, 2.07, 9};
struct orbit test = {"Test orbit     ",
                     2446800.5,  // epoch
                     1.8498,     // i
                     49.457,     // W
                     286.343,    // w
                     1.52371,    // a
                     0.524023,   // dm
                     0.093472,   // ecc
                     53.1893,    // M
                     2446800.5,  // equinox
                     -1.52,      // mag
                     4.68,       // sdiam
                     0};         // from the elements
struct orbit forbit;
struct star fstar;
