// Annual aberration.
#ifndef ORL_REDUCTION_ANNUAB_H
#define ORL_REDUCTION_ANNUAB_H

// Corrects the geocentric unit direction p in place for the Earth's
// velocity at TDT (relativistic formula); brings pearthb and vearth to TDT
// (velearth); prints the correction while prtflg is set.
int annuab(double p[]);

#endif
