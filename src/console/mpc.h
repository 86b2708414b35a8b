// The Minor Planet Center's one-line orbit formats (MPCORB.DAT and its
// extracts, CometEls.txt) and its packed designations and dates.
#ifndef ORL_CONSOLE_MPC_H
#define ORL_CONSOLE_MPC_H
#include <cstddef>
#include <cstdio>

#include "core/records.h"

// Formats of an orbit catalogue.
enum { ORBFILE_OWN = 0, ORBFILE_MPCORB = 1, ORBFILE_COMETS = 2 };

// Unpacks a packed date ("K24AH", optionally followed by digits of the day's fraction, "J981I73")
// into the Julian date of its instant; false, *jd untouched, when s is not one.
bool mpc_unpack_date(const char *s, double *jd);
// Unpacks a packed minor-planet number (five characters: "00001", "A0345", "~0000") into *n;
// false, *n untouched, when s is not one.
bool mpc_unpack_number(const char *s, long *n);
// Unpacks a packed provisional designation of seven characters ("J95X00A", "K07Tf8A", "PLS2040",
// extended "_OA004S") into out ("1995 XA"); false, out empty, when s is not one.
bool mpc_unpack_provisional(const char *s, char *out, size_t size);
// Unpacks a packed comet designation ("0012P", "CJ95O010", "PJ94P01b") into out ("12P",
// "C/1995 O1", "P/1994 P1-B"); false, out empty, when s is not one.
bool mpc_unpack_comet(const char *s, char *out, size_t size);

// How many forms a body of an MPC file answers to, and their length.
constexpr int MPCKEYS = 8;
constexpr size_t MPCKEYLEN = 64;

// A body of an MPC file: its orbit record (name, elements of J2000 ecliptic and equinox, magnitude
// system) and the forms it is found by: number, designations packed and unpacked, name.
struct mpcbody {
    struct orbit o;
    char keys[MPCKEYS][MPCKEYLEN];
    int nkeys;
};

// Reads line s (line lineno of file, without its line end) of a file of format fmt (ORBFILE_MPCORB
// or ORBFILE_COMETS) into *b. 1: read; 0: blank; -1: malformed or absurd, the line, columns and
// field said on msg (null: silent); *b is then not to be used.
int mpc_line(int fmt, const char *s, int lineno, const char *file, struct mpcbody *b, FILE *msg);
// The format of the open catalogue f, from its first lines (f left at its start): an MPC format
// when an orbit line of it comes first among the lines that are not its header; else ORBFILE_OWN.
int orbitfileformat(FILE *f);
// The number of header lines of the open MPC file f (through a line of dashes among its first
// lines; 0 when there is none); f left at its start.
int mpcheader(FILE *f);
// Reads the next line of f into buf (size bytes; the rest of a longer line is dropped, *cut set),
// without its line end. False at the end of the file.
bool mpcgetline(FILE *f, char *buf, size_t size, bool *cut);

#endif
