// DE ephemeris file access and body positions.
#ifndef ORL_EPHEMERIS_KEPJPL_H
#define ORL_EPHEMERIS_KEPJPL_H
#include <vector>

#include "core/records.h"

struct spkfile;

// The DE file: its name (configuration), the open file (null before the
// first request and after a refused one), whether the named file was
// refused (the next request asks for another name) and the first date it
// covers (the earliest start of its segments, JD).
extern char defile[128];
extern spkfile *despk;
extern bool derefused;
extern double JDb;
// NAIF target and centre of each row of jpl (row k is element k - 1).
extern const int derows[14][2];

// Asks the user for another DE file name (size bytes with the NUL); set by
// the console.  While it is null a file that cannot be used fails the
// request.
extern int (*deask)(char *name, int size);
// Where the opening of the file is told, a line at a time without its
// newline (set by the console); while it is null nothing is told.
extern void (*desay)(const char *line);

// A reader of the DE file: a handle of the open file and the file's segment
// of each row (-1: several, the date picks one; -2: none).  The reader that
// opened the file (demain) belongs to the thread that opened it; every
// other thread reads through its own copy (dereader_copy), as a reader's
// record cache changes on every read.  Not safe for concurrent use.
struct dereader {
    spkfile *f = nullptr;
    int rowseg[14] = {};
    std::vector<spkfile *> kernels;  // a copy's own handles of the further kernels; empty: the shared ones
};
// Opens the DE file if it is not open (asking deask for another name while
// one is refused) and returns its reader; throws deerror (the date J) when
// no file can be used.  Start-up only: the reductions never open a file.
dereader &deopen(double J);
// The reader of the file opened by the console; null before it is open.
dereader *demain(void);
// A reader for another thread, of the same open file with an empty cache.
dereader dereader_copy(const dereader &r);
// Frees a copy made by dereader_copy (the main reader is left alone).
void dereader_free(dereader &r);
// n copies of the reader r (dereader_copy), each for a thread of its own,
// freed (dereader_free) when the value goes.
struct dereaders {
    std::vector<dereader> v;
    dereaders(const dereader &r, int n);
    ~dereaders();
    dereaders(const dereaders &) = delete;
    dereaders &operator=(const dereaders &) = delete;
};
// jpl through the reader r (never opens a file, never asks for a name).
int jplr(dereader &r, double J, int row, double p[], double v[]);
// jplr whose failure is thrown as the deerror that earthstate() throws.
void jplchk(dereader &r, double J, int row, double p[], double v[]);
// Barycentric position (AU) and velocity (AU/day) of the further kernels' body naif at JD J (TDB)
// through its chain of segments, r's file the last consulted; throws deerror when they fail.
void kernelchk(dereader &r, int naif, double J, double p[], double v[]);

// A body's vectors at one instant (AU, AU/day, equatorial J2000).
struct bodystate {
    double rect[3], vrect[3];  // heliocentric (the Moon: geocentric)
    double polar[3];           // polar form of rect: its radius; the ecliptic
                               // longitude and latitude only for an orbit of
                               // elements (of their equinox), else NAN
    double pb[3], vb[3];       // barycentric (a Keplerian orbit: heliocentric)
    double sunb[3], vsunb[3];  // the barycentric Sun (zero for an orbit
                               // solved from its elements)
};
// The Earth at the TDT date J through r (without vel, positions only, the velocities NAN); throws
// deerror when the file fails.
void earthstate(dereader &r, double J, struct bodystate *b, bool vel = true);
// Throws what earthstate(r, J, ...) would throw, without evaluating.
void earthready(dereader &r, double J);
// The geocentric Moon at J through r, and the barycentric Sun when sun is set; else the position
// alone (the Sun and the velocities NAN; the Sun's segment is still asked to cover J, as every
// request asks). Throws deerror.
void moonstate(dereader &r, double J, struct bodystate *b, bool sun = true);
// The body of record o at J (DE row or elements) through r (without vel, a DE body's positions
// only); throws deerror.
void orbitstate(dereader &r, double J, const struct orbit &o, struct bodystate *b,
                bool vel = true);

// The calls below (jpl, kepler, velearth) are the single-threaded ones of
// the console's start-up and of tests; they open the file on demand and
// keep their results in these globals.  The reductions use the reader.
// Vectors of the latest position request (AU, AU/day, J2000): the Sun's
// barycentric place, the body's barycentric and heliocentric place, and
// the Earth's barycentric place and velocity (kept for jvearth).
extern double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
extern double pearthb[3], vearth[3];
extern double jvearth;

// Kinds of deerror.
enum {
    DE_OUTSIDE = 1,  // the date lies outside the file for that body
    DE_READ = 2,     // a record could not be read
    DE_CORRUPT = 3,  // a record is not where its segment puts it
    DE_ABSENT = 4,   // the file has no segment of that body
};

// What kepler() and deready() throw when the DE file cannot serve a
// request.  The console ends the pass for DE_ABSENT and the program for
// the rest ("Error, DE file boundary violation" for DE_OUTSIDE and
// DE_READ).
struct deerror {
    double J;       // the date asked for
    int row;        // the row
    int kind;       // DE_*
    bool spanned;   // J0, J1 hold the file's span for the row's body (JD)
    double J0, J1;
    char line[400]; // what failed, for every kind but DE_OUTSIDE
};

// Position (AU) and velocity (AU/day) of row `row` (derows; 13: lunpck's angles) at JD J (ephemeris
// time); opens and checks the file on first request. 0 with p, v set; else p, v untouched and -1
// (date outside the segments, failed read), -2 (no segment of the body), -3 (damaged record).
int jpl(double J, int row, double p[], double v[]);
// Index (0 for the first) of the record of row `row` that jpl() reads for
// the date J: at the boundary of two records, the later one.  Opens the
// file like jpl(); -1 for a date or row that jpl() refuses, and for row 13.
int jplrecord(double J, int row);
// Earliest start and latest end (JD) of the open file's segments for row
// into *J0, *J1; 0, or -1 when the file is not open or lacks the body.
int despan(int row, double *J0, double *J1);
// Name of row's body ("Mars", "the Sun"), for messages.
const char *debody(int row);
// Closes the DE file; the next request opens defile afresh.
void declose(void);
// Opens the DE file if it is not open, then checks that it holds the body
// of o (a DE planet; null, the Earth and catalogue objects need only what
// every file has).  Throws DE_ABSENT when it does not.
void deready(const struct orbit *o);
// Heliocentric J2000 position (AU) of o's body at TDT J (o null: geocentric Moon) and its ecliptic
// J2000 polar coordinates, from the DE file or (derow 0) the elements. Leaves psunb, pobjb, pobjh
// and velocities set (Earth: pearthb, vearth, jvearth too); throws deerror when the file fails.
int kepler(double J, struct orbit *o, double rect[], double polar[]);
// kepler() for a body of the DE file.
int kepjpl(double J, struct orbit *o, double rect[], double polar[]);
// Makes pearthb and vearth hold the Earth at TDT (cached by jvearth).
int velearth(double J);

#endif
