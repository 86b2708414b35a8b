// Lunar orientation angles from a binary PCK file.
#ifndef ORL_EPHEMERIS_LUNPCK_H
#define ORL_EPHEMERIS_LUNPCK_H

// File name: ninth line of the configuration, else the default below.
extern char lpfile[128];
constexpr const char *LPFILE_DEFAULT = "moon_pa_de430_1550-2650.bpc";
// The name used for the default before: looked for when the file named is
// absent, so that working directories set up with it keep working.
constexpr const char *LPFILE_OLD = "moon_pa_de430_1550_2650.bpc";

// phi, theta, psi (radians) and their rates (radians per day) at the
// Julian date J (TDB); negative on failure, with the reason in lunwhy().
// Opens the file on demand: the console's libration report only.
int lunpck(double J, double p[], double v[]);
// Why the latest lunpck request failed, one line without its newline; ""
// when it did not (or failed without a reason of the file's).
const char *lunwhy(void);

#endif
