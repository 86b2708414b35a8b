// 3 x 3 rotation matrices and 3-1-3 Euler angles (phi, theta, psi),
// M = R3(psi) R1(theta) R3(phi).
#ifndef ORL_LIBRATIONS_ROTATE_H
#define ORL_LIBRATIONS_ROTATE_H

// M = the identity.
void midentity(double M[3][3]);
// C = A B; C may be A or B.
void mmpy3(double A[3][3], double B[3][3], double C[3][3]);
// M from the Euler angles e (radians).
void EtoM(double e[3], double M[3][3]);
// Euler angles e (radians) of M, for 0 < theta < pi.
void MtoE(double M[3][3], double e[3]);
// M = R M, R the frame rotation by a (radians) from axis f towards axis t;
// leaves M as it is when f equals t (there is no plane to rotate in).
void mrotate(int f, int t, double M[3][3], double a);
// M = R1(a) M.
void mrotx(double M[3][3], double a);

#endif
