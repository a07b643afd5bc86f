/*
 * Checks how GlDeviceIdentity splits the OpenGL strings into API version, driver and driver
 * version, and how ApiTitle words the result. Missing parts must come out as "unknown", never as
 * empty text.
 */
#include <gtest/gtest.h>

#include "platform/DeviceIdentity.h"

// OpenGL's version string: "<version> <the driver's words>", the words free.
TEST(DeviceIdentity, FromGlStrings) {
    struct Case {
        const char* version;
        const char* apiVersion;
        const char* driver;
        const char* driverVersion;
    };
    // The first word is the API version and a "(Core Profile)" note is dropped. Of what remains,
    // the last word is the driver version and the words before it the driver; a single word counts
    // as the driver.
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", "4.5", "Mesa", "22.3.6"},
        {"4.6.0 NVIDIA 535.54.03", "4.6.0", "NVIDIA", "535.54.03"},
        {"4.6 (Core Profile) Mesa 23.2.0-devel (git-1234)", "4.6", "Mesa 23.2.0-devel",
         "(git-1234)"},
        {"3.3 Vendor", "3.3", "Vendor", "unknown"},
        {"3.3", "3.3", "unknown", "unknown"},
        {"", "unknown", "unknown", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const DeviceIdentity identity = GlDeviceIdentity("Mesa", "llvmpipe", c.version);
        EXPECT_EQ(identity.api, "gl");
        EXPECT_EQ(identity.device, "llvmpipe");
        EXPECT_EQ(identity.apiVersion, c.apiVersion);
        EXPECT_EQ(identity.driver, c.driver);
        EXPECT_EQ(identity.driverVersion, c.driverVersion);
    }
    EXPECT_EQ(GlDeviceIdentity("", "", "").vendor, "unknown");
    EXPECT_EQ(ApiTitle(GlDeviceIdentity("", "", "4.5 Mesa 1")), "OpenGL 4.5");
}
