// Rotation matrices and 3-1-3 Euler angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "librations/rotate.h"

namespace {

void expect_mat_near(double A[3][3], double B[3][3], double tol)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(A[i][j], B[i][j], tol) << "(" << i << "," << j << ")";
}

const double angles[][3] = {
    {0.3, 0.4, 0.5},
    {-3.0, 2.9, 3.1},
    {1.0e-3, 1.5707963, -1.0e-3},
    {-0.0272288878900, 0.4053192599923, -2.1},  // lunar-like values
    {2.5, 0.02, -2.5},
};

}  // namespace

// EtoM builds R3(psi) R1(theta) R3(phi): the same matrix as three frame
// rotations applied in turn to the identity.
TEST(Rotate, EtoMIsThreeFrameRotations)
{
    for (const auto &a : angles) {
        double e[3] = {a[0], a[1], a[2]};
        double M[3][3], R[3][3];
        EtoM(e, M);
        midentity(R);
        mrotate(0, 1, R, e[0]);  // R3(phi)
        mrotx(R, e[1]);          // R1(theta)
        mrotate(0, 1, R, e[2]);  // R3(psi)
        expect_mat_near(M, R, 1e-15);
    }
}

TEST(Rotate, FrameRotationMatrices)
{
    const double a = 0.7, c = cos(a), s = sin(a);
    double R[3][3];
    midentity(R);
    mrotx(R, a);
    double R1[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    expect_mat_near(R, R1, 0);

    midentity(R);
    mrotate(0, 1, R, a);
    double R3[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    expect_mat_near(R, R3, 0);

    // From axis 2 towards axis 0: R(f,f) = R(t,t) = cos, R(f,t) = sin.
    midentity(R);
    mrotate(2, 0, R, a);
    EXPECT_DOUBLE_EQ(R[2][2], c);
    EXPECT_DOUBLE_EQ(R[2][0], s);
    EXPECT_DOUBLE_EQ(R[0][2], -s);
}

TEST(Rotate, EulerRoundTrip)
{
    for (const auto &a : angles) {
        double e[3] = {a[0], a[1], a[2]}, f[3];
        double M[3][3];
        EtoM(e, M);
        MtoE(M, f);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(f[i], e[i], 1e-13) << i;
    }
}

// MtoE of a product of rotations, then EtoM, gives the product back.
TEST(Rotate, MatrixRoundTrip)
{
    double M[3][3], B[3][3], e[3], N[3][3];
    double e1[3] = {1.1, 0.6, -0.4};
    EtoM(e1, M);
    midentity(B);
    mrotx(B, -0.40909280422232897);
    mmpy3(M, B, M);
    MtoE(M, e);
    EXPECT_GT(e[1], 0.0);
    EXPECT_LT(e[1], M_PI);
    EtoM(e, N);
    expect_mat_near(N, M, 1e-15);
}

TEST(Rotate, ProductMayOverwriteAnInput)
{
    double A[3][3], B[3][3], C[3][3];
    double ea[3] = {0.3, 1.2, -2.0}, eb[3] = {-1.0, 0.5, 0.25};
    EtoM(ea, A);
    EtoM(eb, B);
    mmpy3(A, B, C);
    // Written out by hand, the (0, 0) element.
    EXPECT_NEAR(C[0][0], A[0][0] * B[0][0] + A[0][1] * B[1][0] + A[0][2] * B[2][0], 1e-16);

    double A2[3][3], B2[3][3];
    memcpy(A2, A, sizeof A);
    memcpy(B2, B, sizeof B);
    mmpy3(A2, B, A2);
    expect_mat_near(A2, C, 0);
    mmpy3(A, B2, B2);
    expect_mat_near(B2, C, 0);
    // The product with the identity leaves a matrix unchanged.
    double I[3][3];
    midentity(I);
    mmpy3(I, A, I);
    expect_mat_near(I, A, 0);
}

TEST(Rotate, EqualAxesAreRefused)
{
    double M[3][3], M0[3][3];
    double e[3] = {0.1, 0.2, 0.3};
    EtoM(e, M);
    memcpy(M0, M, sizeof M);
    testing::internal::CaptureStdout();
    mrotate(1, 1, M, 0.5);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");  // nothing to rotate in, and nothing printed
    expect_mat_near(M, M0, 0);
}
