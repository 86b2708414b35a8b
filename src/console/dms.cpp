// Console prompts: the one reader of answers, and the date and time prompts.
#include "console/dms.h"
#include "console/session.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/answer.h"
#include "core/state.h"
#include "time/calendar.h"

const char intfmt[] = "%d";
const char lngfmt[] = "%ld";
const char dblfmt[] = "%lf";
const char strfmt[] = "%s";
const char linefmt[] = "%[^\n]";

// Defaults of the date and time prompts.
static int hours = 0;
static int minutes = 0;
static double seconds = 0.0;
static int month = 1;
static double day = 1.0;

static int eof_seen = 0;

int input_ended(void) { return eof_seen; }

void endofinput(void) {
    fflush(stdout);
    ansclose();
    exit(0);
}

// Scans the answer s into *num with one of the four formats.  A leading
// value followed by other characters is taken; nothing that does not fit
// the variable, and no non-finite double, is stored.
static void scanvalue(const char *s, void *num, const char *format) {
    char *end;
    if (format == intfmt) {
        errno = 0;
        long v = strtol(s, &end, 10);
        if (end != s && errno != ERANGE && v >= INT_MIN && v <= INT_MAX)
            *(int *)num = (int)v;
    } else if (format == lngfmt) {
        errno = 0;
        long v = strtol(s, &end, 10);
        // The variable is a 32-bit quantity wherever the program runs.
        if (end != s && errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX)
            *(long *)num = v;
    } else if (format == dblfmt) {
        double v = strtod(s, &end);  // overflow gives inf, rejected here
        if (end != s && std::isfinite(v)) *(double *)num = v;
    } else if (format == linefmt) {
        s += strspn(s, " \t\r\n\v\f");
        size_t len = strlen(s);
        while (len > 0 && strchr(" \t\r\v\f", s[len - 1])) len--;
        if (len > 0) {
            memcpy(num, s, len);
            ((char *)num)[len] = '\0';
        }
    } else if (format == strfmt) {
        s += strspn(s, " \t\r\n\v\f");
        size_t len = strcspn(s, " \t\r\n\v\f");
        if (len > 0) {
            memcpy(num, s, len);
            ((char *)num)[len] = '\0';
        }
    }
}

// Unread rest of a line longer than 39 characters answers the next prompt. Left unchanged: an
// empty or unreadable answer, a non-finite double, a number that does not fit the variable.
// At end of input callers should stop asking and call endofinput() (closes the answer file, exits
// with status 0); a further getnum after the end does that itself, so no prompt loop can spin.
int getnum(const char *msg, void *num, const char *format) {
    // A caller that asks again after being told that the input has ended
    // would wait for nothing: end the program instead.
    if (eof_seen) endofinput();

    printf("%s (", msg);
    if (format == strfmt || format == linefmt)
        printf("%s", (char *)num);
    else if (format == dblfmt)
        printf("%lf", *(double *)num);
    else if (format == intfmt)
        printf("%d", *(int *)num);
    else if (format == lngfmt)
        printf("%ld", *(long *)num);
    else
        printf("Illegal input format\n");
    printf(") ? ");
    fflush(stdout);

    // 40 bytes: a longer line leaves its remainder for the next prompt.
    char s[40];
    s[0] = '\0';
    if (!fgets(s, sizeof s, stdin)) {
        eof_seen = 1;
        return -1;
    }
    // A line of exactly 39 characters fills the buffer without its line
    // end; take the line end too, or the next prompt would read it as an
    // empty answer.
    if (strlen(s) == sizeof s - 1 && s[sizeof s - 2] != '\n') {
        int c = getc(stdin);
        if (c != '\n' && c != EOF) ungetc(c, stdin);
    }
    s[strcspn(s, "\n")] = '\0';
    if (s[0] != '\0') scanvalue(s, num, format);
    return 0;
}

static double dayfraction(void) {
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

double gethms(double J) {
    const int h0 = hours, m0 = minutes;
    const double s0 = seconds;
    if (getnum("Time: Hours", &hours, intfmt) < 0) return 0.0;
    if (getnum("Minutes", &minutes, intfmt) < 0) return 0.0;
    if (getnum("Seconds", &seconds, dblfmt) < 0) return 0.0;
    // A time that carries the date beyond the calendar is refused as a
    // year out of range is; the earlier answers stand.
    if (!incalendar(J + dayfraction())) {
        printf("Year out of range.\n");
        hours = h0;
        minutes = m0;
        seconds = s0;
    }
    return dayfraction();
}

double zgetdate(void) {
    if (getnum("Calendar date: Year", &cyear, lngfmt) < 0) return 0.0;
    if ((unsigned long)cyear + 4713UL > 58707UL) {
        printf("Year out of range.\n");
        return 0.0;
    }
    if (cyear == 0) {
        printf("There is no year 0.\n");
        return 0.0;
    }
    const int month0 = month;
    const double day0 = day;
    if (getnum("Month (1-12)", &month, intfmt) < 0) return 0.0;
    // Refused as the year is; the earlier answer stands.
    if (month < 1 || month > 12) {
        printf("Month out of range.\n");
        month = month0;
        return 0.0;
    }
    if (getnum("Day.fraction", &day, dblfmt) < 0) return 0.0;
    // A month or day that carries the date beyond the calendar (or a day
    // too large to give a finite date) is refused like the year; the
    // earlier answers stand.
    bool julian;
    const double J = caltoj(cyear, month, day, &julian);
    if (julian) printf(" Julian Calendar assumed.\n");
    if (!incalendar(J)) {
        printf("Year out of range.\n");
        month = month0;
        day = day0;
        return 0.0;
    }
    return J;
}

int getinterval(const char *msg, double *djd) {
    const double d0 = *djd;
    int rc = getnum(msg, djd, dblfmt);
    if (!(std::fabs(*djd) < JD_CALEND - JD_CALFIRST)) {
        printf("Interval out of range.\n");
        *djd = d0;
    }
    return rc;
}


int askdefile(char *name, int size) {
    printf("Enter DE file name ? ");
    fflush(stdout);
    char line[130];
    if (size > (int)sizeof line - 1) size = (int)sizeof line - 1;
    if (!fgets(line, size + 1, stdin)) {
        printf("\nEnd of input: no DE file, stopping.\n");
        endofinput();
    }
    size_t n = strcspn(line, "\n");
    if (line[n] != '\n' && n >= (size_t)size) {
        printf("DE file name longer than %d characters, stopping.\n", size - 1);
        endofinput();
    }
    line[n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[n - 1] = '\0';
    memcpy(name, line, n + 1);
    return 0;
}
