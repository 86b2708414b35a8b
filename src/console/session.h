// The dialogue's own state, which only the console keeps: the object being
// tabulated, the year the date prompt offers, the print switch of the
// report and the answer file.
#ifndef ORL_CONSOLE_SESSION_H
#define ORL_CONSOLE_SESSION_H
#include <cstdio>

// The dialogue: the object number and its record (&one of the orbit
// records, &fstar, or null for the Sun and the Moon), the year that the
// date prompt offers (jtocal leaves the year it printed), and the printing
// switch of the console's printing: 0 silent, 1 the report.
extern int objnum;
extern void *elobject;
extern long cyear;
extern int prtflg;

// The answer file eph.ans, or null (opened by kinit; written through the
// answer-file writer).
extern FILE *ephfile;

#endif
