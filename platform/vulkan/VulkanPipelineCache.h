#pragma once

// The driver's pipeline cache, kept in a file between runs so that a warm
// start compiles no pipeline again. The file (ProgramBinaryFile's format:
// written whole or not at all, a checksum over the data) names the device it
// was made on: its name, vendor and device IDs, driver version and
// pipelineCacheUUID. A file of another device or driver, a damaged one or an
// unreadable one is ignored and replaced at the next save; a folder that
// cannot be written keeps the cache in memory only. The shaders need no key
// of their own: the driver finds a pipeline by its whole description, SPIR-V
// included, so a changed shader only misses.

#include <vulkan/vulkan.h>

#include <filesystem>
#include <string>

class VulkanContext;

class VulkanPipelineCache {
  public:
    // `file` empty: memory only.
    VulkanPipelineCache(const VulkanContext& context, std::filesystem::path file);
    ~VulkanPipelineCache();
    VulkanPipelineCache(const VulkanPipelineCache&) = delete;
    VulkanPipelineCache& operator=(const VulkanPipelineCache&) = delete;

    VkPipelineCache Get() const { return cache_; }
    // The file's pipelines were taken.
    bool Loaded() const { return loaded_; }
    // Writes the cache to its file; false when it could not be written.
    bool Save() const;

  private:
    VkDevice device_;
    std::filesystem::path file_;
    std::string driver_;
    VkPipelineCache cache_ = VK_NULL_HANDLE;
    bool loaded_ = false;
};

// The file a device's cache lives in: in the user's cache directory, or
// empty when there is none.
std::filesystem::path DefaultPipelineCacheFile();
