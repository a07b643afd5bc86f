/*
 * Checks the projection matrix in two steps: first the values MakeProjectionMatrix computes from a
 * size, then what SetProjection stores in the current device and in ProjectionSize. The device
 * tests need a real GL context and read the matrix back from the device.
 */
#include "shell/Projection.h"

#include "ShellTestSupport.h"
#include "platform/Device.h"
#include "shell/Display.h"
#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kCot = 2.4142134f; // cot(pi / 8)

// Vectors are rows, so w takes z from entry (2,3). Depth 0.1 gives 0.1 * 1.001001 - 0.1001001 = 0,
// and depth 100 gives 100 / 100 = 1. Only entry (0,0) depends on the aspect: at 800x600 it is
// 2.4142 / 1.3333, about 1.8107.
void ExpectProjection(const Matrix4& m, float aspect) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float expected = 0.0f;
            if (r == 0 && c == 0) {
                expected = kCot / aspect;
            } else if (r == 1 && c == 1) {
                expected = kCot;
            } else if (r == 2 && c == 2) {
                expected = 1.001001f;
            } else if (r == 2 && c == 3) {
                expected = 1.0f;
            } else if (r == 3 && c == 2) {
                expected = -0.1001001f;
            }
            EXPECT_NEAR(m(r, c), expected, 2e-6f) << "row " << r << " column " << c;
        }
    }
}

TEST(ProjectionTest, MatrixValues) {
    const struct {
        int width;
        int height;
    } sizes[] = {{800, 600}, {1024, 768}, {600, 800}, {1, 1}, {1920, 1080}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ExpectProjection(MakeProjectionMatrix(s.width, s.height),
                         static_cast<float>(s.width) / static_cast<float>(s.height));
    }
}

TEST(ProjectionTest, DepthEntriesAreTheSinglePrecisionQuotients) {
    const Matrix4 m = MakeProjectionMatrix(800, 600);
    // Compared exactly, since the tolerance of the test above would hide an error in the last
    // bits.
    EXPECT_EQ(m(2, 2), static_cast<float>(100.0 / 99.9));
    EXPECT_EQ(m(3, 2), static_cast<float>(-10.0 / 99.9));
    EXPECT_FLOAT_EQ(m(1, 1), kCot);
}

class ProjectionDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessWideValues();
        ASSERT_TRUE(gl_.Ok()) << gl_.Error();
        ASSERT_TRUE(Succeeded(gl_.CreateDevice(device_)));
        SetCurrentDevice(device_.get());
    }
    void TearDown() override {
        // Cleared before the device is destroyed, so the process-wide pointer does not outlive it.
        SetCurrentDevice(nullptr);
        device_.reset();
        ResetProcessWideValues();
    }
    Matrix4 Projection() const {
        Matrix4 m;
        device_->GetTransform(TransformState::Projection, m);
        return m;
    }

    // Declared before device_, so the context is destroyed after the device.
    GlTestContext gl_{64, 64, GlTestContext::kWindowOnly};
    std::unique_ptr<Device> device_;
};

TEST_F(ProjectionDeviceTest, SetsDeviceProjectionAndSize) {
    SetProjection(640, 480);
    EXPECT_EQ(ProjectionSize.width, 640);
    EXPECT_EQ(ProjectionSize.height, 480);
    ExpectProjection(Projection(), 640.0f / 480.0f);
}

TEST_F(ProjectionDeviceTest, SizeWithoutAreaLeavesEverythingAlone) {
    SetProjection(640, 480);
    const Matrix4 before = Projection();
    const struct {
        int width;
        int height;
    } empty[] = {{640, 0}, {0, 480}, {0, 0}, {-5, 100}};
    // A zero width would make cot / aspect infinite, and 0x0 would give NaN. A size of -5x100
    // would stay finite but mirror the picture, which the comparison with the earlier matrix
    // catches.
    for (const auto& s : empty) {
        SetProjection(s.width, s.height);
        EXPECT_EQ(Projection(), before);
        EXPECT_EQ(ProjectionSize.width, 640);
        EXPECT_EQ(ProjectionSize.height, 480);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(Projection().Data()[i]));
        }
    }
    SetProjection(1024, 512); // the next real size applies again
    ExpectProjection(Projection(), 2.0f);
    EXPECT_EQ(ProjectionSize.width, 1024);
}

// (A resize while the display's host has a scene: tests/shell/display_test.cpp.)
TEST_F(ProjectionDeviceTest, ResizeWithoutSceneLeavesProjectionAlone) {
    SetProjection(800, 600);
    OnWindowResized(400, 400);
    // A 400x400 projection would have aspect 1 and 2.4142 in entry (0,0), so a wrongly applied
    // resize would show.
    ExpectProjection(Projection(), 800.0f / 600.0f);
    EXPECT_EQ(ProjectionSize.width, 800);
}

} // namespace
