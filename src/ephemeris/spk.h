// Reader of JPL's DAF files: SPK ephemerides (de430.bsp, de440.bsp, ...)
// and binary PCK orientation files (moon_pa_*.bpc), laid out as their own
// directory says.  Chebyshev segments (types 2 and 3) are evaluated from
// records kept in memory after their first read.
//
// Dates are Julian dates on the TDB scale; segment spans are seconds past
// J2000 (TDB), as in the file.  Every function but spkopen and spkclose
// takes a handle from spkopen or spkdup.  A handle is not safe for
// concurrent use (its record cache changes on every read): each thread
// uses a handle of its own, made by spkdup from the one opened.
#ifndef ORL_EPHEMERIS_SPK_H
#define ORL_EPHEMERIS_SPK_H

#include <cstddef>

struct spkfile;

// One segment as its summary and trailer describe it.
struct spkseg {
    double et0, et1;     // span covered, seconds past J2000, ends included
    int target, centre;  // NAIF ids; in a PCK file the body, and centre 0
    int frame, type;     // reference frame, data type
    int first, last;     // word addresses of the segment's data, 1-based
    // From the trailer of a type 2 or 3 segment; all zero for other types.
    double init, intlen; // start of the first record, record length (s)
    int rsize, nrec;     // words per record, number of records
    int ncoef;           // Chebyshev coefficients per component
};

// Kinds of file.
enum { SPK_EPHEMERIS = 1, SPK_ORIENTATION = 2 };

// Results of spkeval and spkstate.
enum {
    SPK_OK = 0,
    SPK_OUTSIDE = -1,  // no segment, or the date lies outside it
    SPK_READ = -2,     // the record could not be read whole
    SPK_TYPE = -3,     // the segment's type is not evaluated here
    SPK_BADREC = -4,   // a PCK record with a half-length that is not positive
    SPK_CORRUPT = -5,  // the record's midpoint or radius is not where its
                       // segment's INIT and INTLEN put it, or its coefficients
                       // are not finite or beyond any body's place (damaged)
};

// Matches every body in spkhas, spkfind, spkspan and spkunsupported.
constexpr int SPKANY = -2147483647 - 1;

// Opens a DAF/SPK (ND 2, NI 6) or DAF/PCK (ND 2, NI 5) file of either byte order, checking its
// directory, trailers and each Chebyshev segment's first and last record. Null when it cannot be
// used, with the reason in why (nwhy bytes, may be 0).
spkfile *spkopen(const char *path, char *why, size_t nwhy);
// Closes the file and frees its tables and records; null is allowed.  A copy
// leaves the original's descriptor open.
void spkclose(spkfile *f);
// A second handle of the open file f for another thread: the same directory,
// an empty record cache of its own, f's descriptor (read with pread, so
// shared safely). f must stay open while the copy is used; null for null.
spkfile *spkdup(const spkfile *f);

// SPK_EPHEMERIS or SPK_ORIENTATION.
int spkkind(const spkfile *f);
// Number of segments.
int spkcount(const spkfile *f);
// Segment k (0-based, in file order); null when k is out of range.
const spkseg *spksegment(const spkfile *f, int k);

// True when the file has a segment of target relative to centre.
bool spkhas(const spkfile *f, int target, int centre);
// Segment used for target relative to centre at Julian date J: the last one
// in the file whose span covers J; -1 when none does (also in a gap).
int spkfind(const spkfile *f, int target, int centre, double J);
// Earliest start and latest end (Julian dates) of the pair's segments into
// *J0 and *J1; 0, or -1 with both untouched when the pair is absent.
int spkspan(const spkfile *f, int target, int centre, double *J0, double *J1);
// Earliest start over all segments, Julian date.
double spkfirst(const spkfile *f);
// Index of the first segment of the pair whose type spkeval does not
// evaluate (only types 2 and 3 are); -1 when there is none.
int spkunsupported(const spkfile *f, int target, int centre);

// State from segment k at JD J (TDB): p in km / unit, v in km / unit per day (orientation: radians /
// unit, rates per day); v null: the position alone (the same bits). SPK_OK, else an error above
// with p, v untouched (for SPK_READ and SPK_CORRUPT the reason is left in spkwhy).
int spkeval(spkfile *f, int k, double J, double unit, double p[3], double v[3]);
// What spkeval(f, k, J, ...) would return, without evaluating: the record
// is read (and kept) as spkeval reads it.
int spkready(spkfile *f, int k, double J);
// Index (0 for the first) of the record of segment k that spkeval reads
// for the Julian date J: at the boundary of two records, the later one.
// -1 when spkeval would return SPK_OUTSIDE or SPK_TYPE.
long long spkrecord(const spkfile *f, int k, double J);
// spkfind, then spkeval (SPK_OUTSIDE when no segment covers J).
int spkstate(spkfile *f, int target, int centre, double J, double unit, double p[3],
             double v[3]);

// Reads of records from the file since it was opened, failed ones
// included (the directory's not counted).
long spkreads(const spkfile *f);
// Reason of the latest SPK_READ or SPK_CORRUPT result ("" before any).
const char *spkwhy(const spkfile *f);

#endif
