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
// Julian calendar before 1582 October 15, said in *julian when not null).
// Months outside 1-12 carry into the year.
double caltoj(long year, int month, double day, bool *julian = nullptr);
// The date line's parts of J: the year as printed (B.C. years positive,
// bc set), month 1-12, day and fraction g, weekday 0 (Sunday) to 6, and the
// year the date prompt offers next (set only when setyear).
struct calday {
    long year;
    bool bc;
    int month, weekday;
    double g;
    bool setyear;
    long year_offered;
};
// The parts of J into *d; 0, or -1 for a date out of the integer range
// (|J| of 1e11 and more, or not a number).
int calday_of(double J, struct calday *d);
// Proleptic Julian calendar date of a Julian date (years B.C. negative).
int bc_jtoc(double J, int *year, int *month, int *day);

#endif
