// Start-up configuration and the catalogue files.
#ifndef ORL_CONSOLE_KFILES_H
#define ORL_CONSOLE_KFILES_H
#include <cstdio>
#include <string>
#include <vector>

#include "core/records.h"

// The two lines of the start-up banner.
constexpr const char *banner1 = "orl430 version 1.0, a console almanac";
constexpr const char *banner2 =
    "Planetary positions from JPL's DE430 binary SPK ephemeris, read from "
    "the file named in orl430_bsp.ini";

// Catalogue file names (defaults of their prompts) and the entry number.
extern char starnam[96];
extern char orbnam[96];
extern int linenum;

struct orlopts;

// The values a numeric setting of the configuration may take, inclusive.
struct cfgrange {
    const char *what;  // "height", "pressure" ...
    double lo, hi;
};
// Range of configuration line `line` (1-5 and 7); null for other lines.
const struct cfgrange *cfglimit(int line);
// The reduction chain that line 10 of the configuration names (CHAIN_* of
// core/state.h), CFG_NOCHAIN without one, CFG_BADCHAIN for another word;
// set by kconfig.
extern int cfgchain;
constexpr int CFG_NOCHAIN = -1;
constexpr int CFG_BADCHAIN = -2;
// Further SPK kernels named by the configuration's lines after the tenth, one a line (a line
// beginning with '#' is a comment).
constexpr int MAXCFGKERNELS = 16;
extern int ncfgkernels;
extern char cfgkernels[MAXCFGKERNELS][128];
// Opens the configuration's further kernels, then o's (--kernel), names without a directory looked
// for as the DE file is; one that cannot be used is said on msg. 0, or -1 when one of o's cannot.
int kopenkernels(const struct orlopts *o, FILE *msg);

// Prints the banner, reads orl430_bsp.ini (or o's --config), applies o (null: none), derives tlat,
// trho, Clightaud, Rearthau, opens eph.ans. Returns the mask of missing or unreadable lines 1-8
// (bit 0: line 1), 0 with no file, KINIT_JDFLAG (nothing opened) for an illegal time-scale line.
int kinit(const struct orlopts *o);
constexpr int KINIT_JDFLAG = -1;
// Reads the configuration file at path (site, weather, time scale, Delta T, file names), printing
// it when verbose; sets Clightaud and Rearthau. Returns the mask as kinit does (0 when absent).
int kconfig(const char *path, int verbose);
// Sets the site: east longitude and geodetic latitude in degrees, height
// in metres; derives tlat and trho.
void setsite(double lon, double lat, double h);
// Height of the site above the ellipsoid, metres.
double siteheight(void);
// Applies o's settings over the configuration's (site, weather, time scale, Delta T, ephemeris),
// printing each as a configuration line when verbose. Returns 0, or -1 (nothing changed) when the
// ephemeris name does not fit.
int applyopts(const struct orlopts *o, int verbose);
// Replaces the ephemeris and lunar file names, when named without a
// directory, by where they are found (working directory first).  A lunar
// file that is not found gives way to LPFILE_OLD when that one is.
void kfindfiles(void);
// Asks for the entry (its number, or its name as ownentry takes it) and leaves entry linenum of
// the catalogue name, of n lines (1 or 2), in str1 and str2 (126 bytes each). Returns 1 on
// success, 0 on failure (with the message printed).
int fincat(char *name, int n, char *str1, char *str2);
// Asks for the star catalogue and entry and reads it into el.  0 on
// success, -1 on failure (with the message printed).
int getstar(struct star *el);
// Asks for the orbit catalogue and entry (in an MPC file a number or name) and reads it into el.
// 0 on success, 1 when the entry was the Earth (refused: the Earth's place comes from the DE file,
// its record is left alone), -1 on failure (with the message printed).
int getorbit(struct orbit *el);
// getstar without asking or echoing: entry `entry` (from 1) of the catalogue file, messages on
// msg. Returns as getstar.
int loadstar(const char *file, int entry, struct star *el, FILE *msg);
// getorbit without asking or echoing: entry `entry` (from 1) of the catalogue file, messages on
// msg. Returns as getorbit.
int loadorbit(const char *file, int entry, struct orbit *el, FILE *msg);

// One entry of a whole catalogue: its star or orbit, or why it was refused.
struct catentry {
    int line;          // the entry's number in the file, from 1 (a star's line)
    int ok;            // 1: the record below holds it; 0: refused, why says so
    struct star st;    // a star catalogue's entry
    struct orbit orb;  // an orbit catalogue's entry
    std::string why;   // the reader's message for a refused entry, one line
};

// Reads every entry of the star catalogue file (up to its end marker) into *out, in file order,
// refused lines kept with their reason, parsing on nthreads threads. Returns 0, or -1 with errno
// set when the file cannot be read.
int loadstars(const char *file, std::vector<catentry> *out, int nthreads = 1);
// The same for an orbit catalogue (two lines an entry; an MPC file, a line an entry after its
// header; an MPC file parsed on one thread, the program's own on nthreads); an entry named Earth
// is refused and changes nothing else.
int loadorbits(const char *file, std::vector<catentry> *out, int nthreads = 1);

#endif
