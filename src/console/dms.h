// Prompts, calendar conversion and the printing and angle helpers.
#ifndef ORL_CONSOLE_DMS_H
#define ORL_CONSOLE_DMS_H

// Formats, compared by address.
extern const char intfmt[];
extern const char lngfmt[];
extern const char dblfmt[];
extern const char strfmt[];

extern long cyear;
extern const char *const months[12];
extern const char *const days[7];

int getnum(const char *msg, void *num, const char *format);
double gethms(void);
double zgetdate(void);

double caltoj(long year, int month, double day);
int jtocal(double J);
int bc_jtoc(double J, int *year, int *month, int *day);
int hms(double x);

int dms(double x);
int showrd(const char *msg, double p[], double pol[]);
int showcor(const char *strng, double p[], double dp[]);
int deltap(double p0[], double p1[], double *dr, double *dd);
double mod360(double x);
double modtp(double x);
double zatan2(double x, double y);

#endif
