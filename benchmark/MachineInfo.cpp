/*
 * Gathers a description of the machine from Linux text files, uname and the device. ValueOf finds
 * one value in a "key, separator, value" file and returns an empty string when there is none;
 * SetIfKnown then leaves the field's "unknown" in place.
 */
#include "benchmark/MachineInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/Device.h"
#include "shell/DevicePresentation.h"

namespace {

std::string Trimmed(const std::string& text) {
    // Quotes go too, since /etc/os-release may quote its values.
    const auto first = text.find_first_not_of(" \t\"");
    const auto last = text.find_last_not_of(" \t\"");
    return first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
}

// The value after "key<separator>" on the first line that starts with key.
std::string ValueOf(const char* file, const std::string& key, char separator) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(separator);
        // The whole trimmed text before the separator must equal the key; a longer name that
        // merely begins with it does not match.
        if (at != std::string::npos && Trimmed(line.substr(0, at)) == key) {
            return Trimmed(line.substr(at + 1));
        }
    }
    return {};
}

void SetIfKnown(std::string& field, const std::string& value) {
    if (!value.empty()) {
        field = value;
    }
}

} // namespace

MachineInfo ReadMachineInfo(const Device* device) {
    MachineInfo info;
    SetIfKnown(info.cpuModel, ValueOf("/proc/cpuinfo", "model name", ':'));
    // May be 0, when the library cannot tell.
    info.cores = static_cast<int>(std::thread::hardware_concurrency());
    const std::string memory = ValueOf("/proc/meminfo", "MemTotal", ':'); // "16318440 kB"
    if (!memory.empty()) {
        // stoull stops at the space before "kB": 16318440 becomes 16710082560 bytes.
        info.memoryBytes = std::stoull(memory) * 1024u;
    }
    utsname names{};
    if (::uname(&names) == 0) {
        info.kernel = std::string(names.sysname) + " " + names.release;
    }
    SetIfKnown(info.distribution, ValueOf("/etc/os-release", "PRETTY_NAME", '='));
    if (device != nullptr) {
        info.graphics = device->Identity();
        info.presentation = HowPresented(device);
    }
    return info;
}
