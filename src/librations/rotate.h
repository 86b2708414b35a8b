// 3 x 3 rotation matrices and Euler angles.
#ifndef ORL_LIBRATIONS_ROTATE_H
#define ORL_LIBRATIONS_ROTATE_H

void midentity(double M[3][3]);
void mmpy3(double A[3][3], double B[3][3], double C[3][3]);
void EtoM(double e[3], double M[3][3]);
void MtoE(double M[3][3], double e[3]);
void mrotate(int f, int t, double M[3][3], double a);
void mrotx(double M[3][3], double a);

#endif
