// Precession between J2000 and another epoch.
#ifndef ORL_FRAMES_PRECESS_H
#define ORL_FRAMES_PRECESS_H

int precess(double R[], double J, int direction);

#endif
