// Calendar dates and Julian dates: conversion both ways and the printed
// date line.
#ifndef ORL_TIME_CALENDAR_H
#define ORL_TIME_CALENDAR_H

extern const char *const months[12];

// The calendar's range as Julian dates: from 4713 B.C. January 1.0 up to
// (not including) A.D. 53995 January 1.0, the years that the date prompt
// takes.
constexpr double JD_CALFIRST = -0.5;
constexpr double JD_CALEND = 21442328.5;
// Non-zero when J is a finite Julian date within the calendar's range.
int incalendar(double J);
extern const char *const days[7];

// Calendar date of the Julian day number z (the day from noon of JD z-0.5),
// Julian calendar before 1582 October 15; astronomical years (0 is 1 B.C.).
void jdndate(long long z, long long *year, int *month, int *day);
// Julian date of a calendar date (years B.C. negative, no year 0; the
// Julian calendar before 1582 October 15, announced by a printed line).
// Months outside 1-12 carry into the year.
double caltoj(long year, int month, double day);
// Prints J's date, weekday and time of day, then "TDT" or "UT" when J is
// the instant TDT or UT; leaves cyear set to the year.  Nothing while
// prtflg is 0.
int jtocal(double J);
// As jtocal, with the given scale name (or none, when null) after the time.
int jtocals(double J, const char *scale);
// Proleptic Julian calendar date of a Julian date (years B.C. negative).
int bc_jtoc(double J, int *year, int *month, int *day);

#endif
