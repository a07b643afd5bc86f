/*
 * Loads a pipeline cache from a file, hands it to pipeline creation through Get, and writes it
 * back when Save is called. The constructor takes the stored data only if the file's driver text
 * equals the one DriverOf builds for this device. The destructor does not save, so Save has to be
 * called before it.
 */
#include "platform/vulkan/VulkanPipelineCache.h"

#include <cstdio>
#include <system_error>

#include "files/FileLocations.h"
#include "platform/ProgramBinaryFile.h"
#include "platform/vulkan/VulkanContext.h"

namespace {
// Two hex digits per UUID byte keep the text unambiguous: byte 10 becomes "0a". A change in any
// part makes the stored text differ, and the file is then passed over.
std::string DriverOf(const VkPhysicalDeviceProperties& p) {
    std::string uuid;
    for (std::uint8_t byte : p.pipelineCacheUUID) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        uuid += hex;
    }
    return std::string("Vulkan ") + p.deviceName + "\n" + std::to_string(p.vendorID) + ":" +
           std::to_string(p.deviceID) + "\n" + std::to_string(p.driverVersion) + "\n" + uuid;
}
} // namespace

std::filesystem::path DefaultPipelineCacheFile() {
    const std::filesystem::path directory = UserCacheDirectory();
    return directory.empty() ? directory : directory / "vulkan-pipelines.bin";
}

VulkanPipelineCache::VulkanPipelineCache(const VulkanContext& context, std::filesystem::path file)
    : device_(context.Device()), file_(std::move(file)), driver_(DriverOf(context.Properties())) {
    ProgramBinaryFile stored;
    const bool usable = !file_.empty() && ReadProgramBinaryFile(file_, stored) &&
                        stored.driver == driver_ && !stored.binary.empty();
    VkPipelineCacheCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
    if (usable) {
        info.initialDataSize = stored.binary.size();
        info.pInitialData = stored.binary.data();
    }
    // The driver checks the data's own header too and starts empty on a mismatch.
    if (vkCreatePipelineCache(device_, &info, nullptr, &cache_) == VK_SUCCESS) {
        loaded_ = usable;
        return;
    }
    // Tries once more without the stored data, in case that was what failed. If this fails too,
    // the null handle simply means pipelines are created without a cache.
    info.initialDataSize = 0;
    info.pInitialData = nullptr;
    if (vkCreatePipelineCache(device_, &info, nullptr, &cache_) != VK_SUCCESS) {
        cache_ = VK_NULL_HANDLE;
    }
}

VulkanPipelineCache::~VulkanPipelineCache() {
    if (cache_ != VK_NULL_HANDLE) {
        vkDestroyPipelineCache(device_, cache_, nullptr);
    }
}

bool VulkanPipelineCache::Save() const {
    if (file_.empty() || cache_ == VK_NULL_HANDLE) {
        return false;
    }
    ProgramBinaryFile stored;
    stored.driver = driver_;
    std::size_t size = 0;
    // The first call asks for the size, the second fetches the data. The second may write less, so
    // the buffer is cut to the size it reports.
    if (vkGetPipelineCacheData(device_, cache_, &size, nullptr) != VK_SUCCESS || size == 0) {
        return false;
    }
    stored.binary.resize(size);
    if (vkGetPipelineCacheData(device_, cache_, &size, stored.binary.data()) != VK_SUCCESS) {
        return false;
    }
    stored.binary.resize(size);
    std::error_code error;
    // A failure here is not checked; the write that follows decides the result.
    std::filesystem::create_directories(file_.parent_path(), error);
    return WriteProgramBinaryFile(file_, stored);
}
