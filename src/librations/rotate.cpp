// STUB
#include "librations/rotate.h"
void midentity(double[3][3]) {}
void mmpy3(double[3][3], double[3][3], double[3][3]) {}
void EtoM(double[3], double[3][3]) {}
void MtoE(double[3][3], double[3]) {}
void mrotate(int, int, double[3][3], double) {}
void mrotx(double[3][3], double) {}
