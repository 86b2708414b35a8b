// 3 x 3 rotation matrices and 3-1-3 Euler angles (phi, theta, psi),
// M = R3(psi) R1(theta) R3(phi).
#include "librations/rotate.h"

#include <cmath>

void midentity(double M[3][3])
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            M[i][j] = (i == j) ? 1.0 : 0.0;
}

// C = A B; C may be A or B, so the product is built in a temporary.
void mmpy3(double A[3][3], double B[3][3], double C[3][3])
{
    double T[3][3];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            long double s = 0.0L;
            for (int k = 0; k < 3; k++)
                s += (long double)A[i][k] * B[k][j];
            T[i][j] = (double)s;
        }
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            C[i][j] = T[i][j];
}

void EtoM(double e[3], double M[3][3])
{
    double cf = cos(e[0]), sf = sin(e[0]);
    double ct = cos(e[1]), st = sin(e[1]);
    double cp = cos(e[2]), sp = sin(e[2]);

    M[0][0] = cp * cf - sp * ct * sf;
    M[0][1] = cp * sf + sp * ct * cf;
    M[0][2] = sp * st;
    M[1][0] = -sp * cf - cp * ct * sf;
    M[1][1] = -sp * sf + cp * ct * cf;
    M[1][2] = cp * st;
    M[2][0] = st * sf;
    M[2][1] = -st * cf;
    M[2][2] = ct;
}

// Inverse of EtoM for 0 < theta < pi.
void MtoE(double M[3][3], double e[3])
{
    double phi = atan2(M[2][0], -M[2][1]);
    double psi = atan2(M[0][2], M[1][2]);
    double st;
    // Divide by the larger of sin psi and cos psi.
    if (fabs(M[0][2]) > fabs(M[1][2]))
        st = M[0][2] / sin(psi);
    else
        st = M[1][2] / cos(psi);
    e[0] = phi;
    e[1] = atan2(st, M[2][2]);
    e[2] = psi;
}

// M = R M, R the frame rotation by a from axis f towards axis t.
void mrotate(int f, int t, double M[3][3], double a)
{
    if (f == t)
        return;  // no plane to rotate in
    double c = cos(a), s = sin(a);
    for (int j = 0; j < 3; j++) {
        double u = M[f][j], w = M[t][j];
        M[f][j] = c * u + s * w;
        M[t][j] = c * w - s * u;
    }
}

void mrotx(double M[3][3], double a)
{
    mrotate(1, 2, M, a);
}
