// Constellation of a direction; expansion of star names.
#ifndef ORL_CONSTELLATIONS_CONSTEL_H
#define ORL_CONSTELLATIONS_CONSTEL_H
#include <cstddef>

// The constellation holding the direction pp (equatorial, of the mean
// equinox of epoch, a Julian date): "Ori Orionis" (abbreviation and
// genitive), or "?? constellation not found".
const char *whatconstel(double pp[], double epoch);

// A catalogue star name with its Bayer letter and constellation written out
// (e.g. "32alOri" as "32 alpha Orionis ") into buf (size bytes, cut to fit).
int cname(const char *in, char *buf, size_t size);

#endif
