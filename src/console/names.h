// Objects by name: the bright stars' proper names, and finding a star or
// an orbit in a catalogue by its number, designation or name.
#ifndef ORL_CONSOLE_NAMES_H
#define ORL_CONSOLE_NAMES_H
#include <cstddef>
#include <cstdio>

#include "core/records.h"

// Bayer name, as the catalogues write it ("alCMa"), of a bright star's proper name ("Sirius";
// case and blanks ignored); null when the built-in table lacks the name.
const char *bayerof(const char *proper);
// The proper name of the table for a Bayer name as the catalogues write it ("alCMa", "al1Cen");
// null when there is none.
const char *properof(const char *bayer);
// s without its blanks and in lower case, into out (size bytes).
void namekey(const char *s, char *out, size_t size);

// Results of findstar and findorbit beyond those of loadstar and loadorbit.
constexpr int FIND_NAME = -2;  // the name is unknown or ambiguous; why says so

// Entry of `key` in a catalogue of the program's own format, of `lines` lines per entry (1 stars,
// 2 orbits): a number is the entry, else a name as findstar and findorbit take it. 0 with *entry
// set; -1 when the file cannot be read; FIND_NAME as findstar.
int ownentry(const char *file, int lines, const char *key, int *entry, char *why, size_t nwhy);
// Star `key` of the catalogue file: a number is the line (from 1), else the catalogue's name or a
// proper name of the table. As loadstar (messages on msg), or FIND_NAME with the usage message,
// the closest names listed, in why.
int findstar(const char *file, const char *key, struct star *el, FILE *msg, char *why, size_t nwhy);
// Orbit `key` of the catalogue file of any format: in the program's own a number is the entry; in
// an MPC file the minor planet's number, a designation or the name. As loadorbit, or FIND_NAME as
// findstar; the MPC lines skipped as malformed are said on warn.
int findorbit(const char *file, const char *key, struct orbit *el, FILE *msg, FILE *warn,
              char *why, size_t nwhy);

#endif
