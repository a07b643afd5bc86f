/*
 * Checks the matrix and vector helpers against small values worked out by hand. Points go through
 * TransformPoint by way of Transformed, and ExpectNear compares the results with a tolerance. Much
 * of it pins conventions that are easy to swap: which operand acts first, which argument is the
 * output, which way a positive angle turns, and what zero or opposite vectors give.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Matrix.h"
#include "math/Vector.h"

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vector3 Transformed(const Matrix4& m, const Vector3& p) {
    Vector3 out;
    TransformPoint(out, m, p);
    return out;
}

TEST(MatrixMultiply, AppliesSecondOperandFirstAndAllowsAliasing) {
    const Matrix4 translate = TranslationMatrix(1, 0, 0);
    const Matrix4 scale = ScalingMatrix(2, 2, 2);
    Matrix4 out;
    // Scaling acts first: (1, 1, 1) becomes (2, 2, 2), then moves to (3, 2, 2). The other order
    // would give (4, 2, 2).
    MatrixMultiply(out, translate, scale);
    ExpectNear(Transformed(out, {1, 1, 1}), {3, 2, 2});

    // Here the output is also an input. Writing elements straight into it would overwrite values
    // still needed for later ones.
    Matrix4 aliasA = translate;
    MatrixMultiply(aliasA, aliasA, scale);
    EXPECT_EQ(aliasA, out);
    Matrix4 aliasB = scale;
    MatrixMultiply(aliasB, translate, aliasB);
    EXPECT_EQ(aliasB, out);
}

TEST(MatrixProduct, AppliesTheLeftOperandFirstAsMatrixMultiplyDoesTheSecond) {
    const Matrix4 translate = TranslationMatrix(1, 0, 0);
    const Matrix4 scale = ScalingMatrix(2, 2, 2);
    ExpectNear(Transformed(translate * scale, {1, 1, 1}), {4, 2, 2});
    ExpectNear(Transformed(scale * translate, {1, 1, 1}), {3, 2, 2});
    Matrix4 out;
    MatrixMultiply(out, scale, translate);
    EXPECT_EQ(out, translate * scale);
}

TEST(RotationAxisMatrix, AboutYMatchesPreRotateYAndTurnsXTowardMinusZ) {
    Matrix4 axis;
    // The axis has length 2, so the match with PreRotateY holds only if the function normalises
    // it.
    RotationAxisMatrix(axis, {0, 2, 0}, 90.0f);
    Matrix4 pre = Matrix4::MakeIdentity();
    PreRotateY(pre, 90.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(axis(r, c), pre(r, c), 1e-6f) << r << "," << c;
        }
    }
    ExpectNear(Transformed(axis, {1, 0, 0}), {0, 0, -1});

    Vector3 v{1, 0, 0};
    RotateAboutAxis(v, 90.0f, {0, 1, 0});
    ExpectNear(v, {0, 0, -1});
}

// A zero axis removes the terms that depend on it and leaves the cosine on the diagonal. The
// result is a shrink by cos 60 = 0.5, not the identity, and RotateAboutAxis has to agree.
TEST(RotationAxisMatrix, ZeroAxisScalesDiagonalByCosine) {
    Matrix4 m;
    RotationAxisMatrix(m, {0, 0, 0}, 60.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float expected = r != c ? 0.0f : (r == 3 ? 1.0f : 0.5f);
            EXPECT_NEAR(m(r, c), expected, 1e-6f) << r << "," << c;
        }
    }
    Vector3 v{2, 4, 6};
    RotateAboutAxis(v, 60.0f, {0, 0, 0});
    ExpectNear(v, {1, 2, 3});
}

TEST(MatrixHelpers, FromColumnsBasisTransposeAndPreOperations) {
    float values[16];
    for (int i = 0; i < 16; ++i) {
        values[i] = static_cast<float>(i);
    }
    // Element (r, c) comes from values[4 * c + r], so (0, 1) is 4.
    const Matrix4 m = MatrixFromColumns(values);
    EXPECT_EQ(m(0, 0), 0.0f);
    EXPECT_EQ(m(0, 1), 4.0f);
    EXPECT_EQ(m(0, 2), 8.0f);
    EXPECT_EQ(m(0, 3), 12.0f);
    Matrix4 t;
    // The output is the second argument here, while MatrixMultiply and TransformPoint take it
    // first.
    Transpose(m, t);
    EXPECT_EQ(t(0, 1), 1.0f);
    EXPECT_EQ(t(3, 0), 12.0f);

    Matrix4 basis = Matrix4::MakeIdentity();
    // A marker in the bottom row, which setting the basis must leave alone.
    basis(3, 0) = 7.0f;
    SetBasisColumns(basis, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    EXPECT_EQ(basis(1, 0), 2.0f);
    EXPECT_EQ(basis(0, 1), 4.0f);
    EXPECT_EQ(basis(2, 2), 9.0f);
    EXPECT_EQ(basis(3, 0), 7.0f); // untouched

    // After PreTranslate(M, v), p * M == (p + v) * M_old, including the w column.
    Matrix4 old = ScalingMatrix(2, 3, 4);
    // Makes w depend on x. Moving by x = 1 must then add 0.5 to element (3, 3), giving the 1.5
    // checked below; code that skipped the w column would leave 1.
    old(0, 3) = 0.5f;
    Matrix4 moved = old;
    PreTranslate(moved, {1, 2, 3});
    ExpectNear(Transformed(moved, {1, 1, 1}), Transformed(old, {2, 3, 4}));
    EXPECT_NEAR(moved(3, 3), 1.5f, 1e-6f);

    Matrix4 scaled = TranslationMatrix(5, 6, 7);
    PreScale(scaled, {2, 3, 4});
    // Scaling comes before the old translation: (2, 3, 4) + (5, 6, 7).
    ExpectNear(Transformed(scaled, {1, 1, 1}), {7, 9, 11});
}

TEST(VectorHelpers, NormalizeOrZeroRotate2DAndCross) {
    Vector3 zero{0, 0, 0};
    NormalizeOrZero(zero);
    ExpectNear(zero, {0, 0, 0});
    Vector3 v{0, 3, 4};
    NormalizeOrZero(v);
    ExpectNear(v, {0, 0.6f, 0.8f});

    Vector3 r{1, 0, 5};
    Rotate2D(r, 90.0f);
    ExpectNear(r, {0, 1, 5});
    ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(Vector3{3, 6, 9} / 3.0f, {1, 2, 3});
}

// Turns v toward q by the fraction t of the angle between them. The length of q plays no part:
// half of the 90 degrees toward (0, 0, 5) ends at (h, 0, h), with h = cos 45. Opposite vectors
// define no plane to turn in, so only the cosine part of v remains.
TEST(TurnToward, HalfwayFullAndDegenerateCases) {
    struct Case {
        Vector3 v, q;
        float t;
        Vector3 expected;
    };
    const float h = std::sqrt(2.0f) / 2.0f;
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 5}, 0.5f, {h, 0, h}},  {{1, 0, 0}, {0, 0, 5}, 1.0f, {0, 0, 1}},
        {{2, 0, 0}, {2, 0, 0}, 0.5f, {2, 0, 0}},  // equal: unchanged
        {{1, 0, 0}, {3, 0, 0}, 0.7f, {1, 0, 0}},  // parallel: angle 0
        {{1, 0, 0}, {-1, 0, 0}, 0.5f, {0, 0, 0}}, // opposite: v * cos(pi t)
    };
    for (const Case& c : cases) {
        ExpectNear(TurnToward(c.v, c.q, c.t), c.expected, 1e-5f);
    }
}

// From z = -5 toward a unit sphere the roots are 6 and 4, with the larger in t1. Radius 0 gives
// one root, stored in both outputs.
TEST(RaySphere, RootCountsAndValues) {
    struct Case {
        Vector3 d;
        float r;
        int count;
        double t1, t2;
    };
    const Case cases[] = {
        {{0, 0, 1}, 1.0f, 2, 6.0, 4.0},
        {{0, 0, 1}, 0.0f, 1, 5.0, 5.0},
        {{0, 0, 0}, 1.0f, 0, 0.0, 0.0},
        {{1, 0, 0}, 1.0f, 0, 0.0, 0.0}, // misses
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a miss is seen to write 0 to both.
        double t1 = -1, t2 = -1;
        EXPECT_EQ(RaySphere({0, 0, -5}, c.d, {0, 0, 0}, c.r, t1, t2), c.count);
        EXPECT_DOUBLE_EQ(t1, c.t1);
        EXPECT_DOUBLE_EQ(t2, c.t2);
    }
}

} // namespace
