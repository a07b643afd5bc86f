/*
 * Turns the driver's own strings into a DeviceIdentity and formats its API name for display.
 * GlDeviceIdentity cuts the version string from both ends: the first word is the API version, the
 * last the driver version, and what lies between names the driver.
 */
#include "platform/DeviceIdentity.h"

namespace {

// An empty value leaves the field as it was, so the "unknown" default survives.
void SetIfKnown(std::string& field, const std::string& value) {
    if (!value.empty()) {
        field = value;
    }
}

} // namespace

DeviceIdentity GlDeviceIdentity(const std::string& vendor, const std::string& renderer,
                                const std::string& version) {
    DeviceIdentity identity;
    identity.api = "gl";
    SetIfKnown(identity.vendor, vendor);
    SetIfKnown(identity.device, renderer);
    const auto space = version.find(' ');
    SetIfKnown(identity.apiVersion, version.substr(0, space));
    if (space == std::string::npos) {
        return identity;
    }
    std::string words = version.substr(space + 1);
    const std::string profile = "(Core Profile) ";
    if (words.rfind(profile, 0) == 0) {
        words.erase(0, profile.size());
    }
    const auto last = words.rfind(' ');
    if (last == std::string::npos) {
        // A single remaining word counts as the driver's name; driverVersion then stays "unknown".
        SetIfKnown(identity.driver, words);
        return identity;
    }
    SetIfKnown(identity.driver, words.substr(0, last));
    SetIfKnown(identity.driverVersion, words.substr(last + 1));
    return identity;
}

std::string ApiTitle(const DeviceIdentity& identity) {
    const std::string name = identity.api == "gl"       ? "OpenGL"
                             : identity.api == "vulkan" ? "Vulkan"
                                                        : identity.api;
    return name + " " + identity.apiVersion;
}
