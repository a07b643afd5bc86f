// A Vulkan layer for the end-to-end tests that loses the surface or the
// device, or runs out of memory, on cue, or leaves out draws. A software
// driver never loses either by itself nor runs out of memory in a test, and
// killing the X server ends the program through the lost display first, so
// without this the program's endings for VK_ERROR_SURFACE_LOST_KHR,
// VK_ERROR_DEVICE_LOST and a failed frame submission could not be reached
// through the real program.
//
// It passes every call down the chain and only counts frames (queue
// submissions that carry a fence; the one-shot uploads and read-backs carry
// none). Once ORVANTA_FAULT_AFTER_FRAMES of them have been submitted (without
// it: from the start), the next frame meets the fault: with
// ORVANTA_FAULT=surface, its present and every present and acquire after it
// return VK_ERROR_SURFACE_LOST_KHR; with ORVANTA_FAULT=device, its
// submission and every submission and wait after it return
// VK_ERROR_DEVICE_LOST without reaching the driver; with
// ORVANTA_FAULT=memory, its submission alone returns
// VK_ERROR_OUT_OF_DEVICE_MEMORY without reaching the driver (its fence stays
// unsignalled, as after a real failure), and every call after it passes.
//
// With ORVANTA_FAULT=drop-draws it loses nothing but records every tenth
// vkCmdDraw as nothing: a driver that skips work, which the picture check
// (orvanta-capture --validate) must catch.

#include <vulkan/vk_layer.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

enum class Fault { None, Surface, Device, Memory, DropDraws };

struct Settings {
    Fault fault = Fault::None;
    bool fromStart = true;
    unsigned long frames = 0;
};

const Settings& Wanted() {
    static const Settings settings = [] {
        Settings s;
        const char* fault = std::getenv("ORVANTA_FAULT");
        const std::string_view name = fault != nullptr ? fault : "";
        s.fault = name == "surface"      ? Fault::Surface
                  : name == "device"     ? Fault::Device
                  : name == "memory"     ? Fault::Memory
                  : name == "drop-draws" ? Fault::DropDraws
                                         : Fault::None;
        const char* frames = std::getenv("ORVANTA_FAULT_AFTER_FRAMES");
        s.fromStart = frames == nullptr;
        s.frames = frames != nullptr ? std::strtoul(frames, nullptr, 10) : 0;
        return s;
    }();
    return settings;
}

std::atomic<unsigned long> gFramesSubmitted{0};
std::atomic<bool> gLost{false}; // the cue has come
std::atomic<bool> gMemoryFailed{false};
std::atomic<unsigned long> gDraws{0};

bool Lost(Fault fault) {
    return Wanted().fault == fault && (Wanted().fromStart || gLost.load());
}

// The next layer's entry points, by the loader's dispatch table of the
// object (a device's queues share the device's table).
struct InstanceNext {
    PFN_vkGetInstanceProcAddr getProcAddr;
    PFN_vkDestroyInstance destroy;
};
struct DeviceNext {
    PFN_vkGetDeviceProcAddr getProcAddr;
    PFN_vkDestroyDevice destroy;
    PFN_vkQueueSubmit queueSubmit;
    PFN_vkQueueWaitIdle queueWaitIdle;
    PFN_vkWaitForFences waitForFences;
    PFN_vkAcquireNextImageKHR acquireNextImage;
    PFN_vkQueuePresentKHR queuePresent;
    PFN_vkCmdDraw cmdDraw;
};

std::mutex gMutex;
std::unordered_map<void*, InstanceNext> gInstances;
std::unordered_map<void*, DeviceNext> gDevices;

template <typename Handle> void* Key(Handle handle) {
    return *reinterpret_cast<void**>(handle);
}

template <typename Handle> DeviceNext NextOf(Handle handle) {
    std::lock_guard lock(gMutex);
    return gDevices.at(Key(handle));
}

// The chain link the loader left for this layer in a create-info's pNext.
template <typename Info, typename CreateInfo>
Info* LinkInfo(const CreateInfo* create, VkStructureType type) {
    auto* info = static_cast<Info*>(const_cast<void*>(create->pNext));
    while (info != nullptr && !(info->sType == type && info->function == VK_LAYER_LINK_INFO)) {
        info = static_cast<Info*>(const_cast<void*>(info->pNext));
    }
    return info;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateInstance(const VkInstanceCreateInfo* create,
                                              const VkAllocationCallbacks* allocator,
                                              VkInstance* instance) {
    auto* link =
        LinkInfo<VkLayerInstanceCreateInfo>(create, VK_STRUCTURE_TYPE_LOADER_INSTANCE_CREATE_INFO);
    if (link == nullptr) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    const PFN_vkGetInstanceProcAddr next = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext;
    auto create_next =
        reinterpret_cast<PFN_vkCreateInstance>(next(VK_NULL_HANDLE, "vkCreateInstance"));
    const VkResult result = create_next(create, allocator, instance);
    if (result == VK_SUCCESS) {
        std::lock_guard lock(gMutex);
        gInstances[Key(*instance)] = {
            next, reinterpret_cast<PFN_vkDestroyInstance>(next(*instance, "vkDestroyInstance"))};
    }
    return result;
}

VKAPI_ATTR void VKAPI_CALL DestroyInstance(VkInstance instance,
                                           const VkAllocationCallbacks* allocator) {
    InstanceNext next;
    {
        std::lock_guard lock(gMutex);
        next = gInstances.at(Key(instance));
        gInstances.erase(Key(instance));
    }
    next.destroy(instance, allocator);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateDevice(VkPhysicalDevice physical,
                                            const VkDeviceCreateInfo* create,
                                            const VkAllocationCallbacks* allocator,
                                            VkDevice* device) {
    auto* link =
        LinkInfo<VkLayerDeviceCreateInfo>(create, VK_STRUCTURE_TYPE_LOADER_DEVICE_CREATE_INFO);
    if (link == nullptr) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    const PFN_vkGetInstanceProcAddr instanceNext = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    const PFN_vkGetDeviceProcAddr next = link->u.pLayerInfo->pfnNextGetDeviceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext;
    auto create_next =
        reinterpret_cast<PFN_vkCreateDevice>(instanceNext(VK_NULL_HANDLE, "vkCreateDevice"));
    const VkResult result = create_next(physical, create, allocator, device);
    if (result == VK_SUCCESS) {
        const auto get = [&](const char* name) { return next(*device, name); };
        std::lock_guard lock(gMutex);
        gDevices[Key(*device)] = {
            next,
            reinterpret_cast<PFN_vkDestroyDevice>(get("vkDestroyDevice")),
            reinterpret_cast<PFN_vkQueueSubmit>(get("vkQueueSubmit")),
            reinterpret_cast<PFN_vkQueueWaitIdle>(get("vkQueueWaitIdle")),
            reinterpret_cast<PFN_vkWaitForFences>(get("vkWaitForFences")),
            reinterpret_cast<PFN_vkAcquireNextImageKHR>(get("vkAcquireNextImageKHR")),
            reinterpret_cast<PFN_vkQueuePresentKHR>(get("vkQueuePresentKHR")),
            reinterpret_cast<PFN_vkCmdDraw>(get("vkCmdDraw")),
        };
    }
    return result;
}

VKAPI_ATTR void VKAPI_CALL DestroyDevice(VkDevice device, const VkAllocationCallbacks* allocator) {
    DeviceNext next;
    {
        std::lock_guard lock(gMutex);
        next = gDevices.at(Key(device));
        gDevices.erase(Key(device));
    }
    next.destroy(device, allocator);
}

VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit(VkQueue queue, std::uint32_t count,
                                           const VkSubmitInfo* submits, VkFence fence) {
    if (fence != VK_NULL_HANDLE && ++gFramesSubmitted > Wanted().frames) {
        gLost = true;
    }
    if (Lost(Fault::Device)) {
        return VK_ERROR_DEVICE_LOST;
    }
    if (fence != VK_NULL_HANDLE && Lost(Fault::Memory) && !gMemoryFailed.exchange(true)) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    return NextOf(queue).queueSubmit(queue, count, submits, fence);
}

VKAPI_ATTR VkResult VKAPI_CALL QueueWaitIdle(VkQueue queue) {
    return Lost(Fault::Device) ? VK_ERROR_DEVICE_LOST : NextOf(queue).queueWaitIdle(queue);
}

VKAPI_ATTR VkResult VKAPI_CALL WaitForFences(VkDevice device, std::uint32_t count,
                                             const VkFence* fences, VkBool32 all,
                                             std::uint64_t timeout) {
    return Lost(Fault::Device) ? VK_ERROR_DEVICE_LOST
                               : NextOf(device).waitForFences(device, count, fences, all, timeout);
}

VKAPI_ATTR VkResult VKAPI_CALL AcquireNextImage(VkDevice device, VkSwapchainKHR swapchain,
                                                std::uint64_t timeout, VkSemaphore semaphore,
                                                VkFence fence, std::uint32_t* image) {
    return Lost(Fault::Surface) ? VK_ERROR_SURFACE_LOST_KHR
                                : NextOf(device).acquireNextImage(device, swapchain, timeout,
                                                                  semaphore, fence, image);
}

VKAPI_ATTR VkResult VKAPI_CALL QueuePresent(VkQueue queue, const VkPresentInfoKHR* info) {
    return Lost(Fault::Surface) ? VK_ERROR_SURFACE_LOST_KHR
                                : NextOf(queue).queuePresent(queue, info);
}

VKAPI_ATTR void VKAPI_CALL CmdDraw(VkCommandBuffer buffer, std::uint32_t vertices,
                                   std::uint32_t instances, std::uint32_t firstVertex,
                                   std::uint32_t firstInstance) {
    if (Wanted().fault == Fault::DropDraws && ++gDraws % 10 == 0) {
        return;
    }
    NextOf(buffer).cmdDraw(buffer, vertices, instances, firstVertex, firstInstance);
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice device, const char* name);

// This layer's own entry point for `name`, or null.
PFN_vkVoidFunction Intercepted(std::string_view name) {
    static const std::unordered_map<std::string_view, PFN_vkVoidFunction> functions{
        {"vkCreateInstance", reinterpret_cast<PFN_vkVoidFunction>(&CreateInstance)},
        {"vkDestroyInstance", reinterpret_cast<PFN_vkVoidFunction>(&DestroyInstance)},
        {"vkCreateDevice", reinterpret_cast<PFN_vkVoidFunction>(&CreateDevice)},
        {"vkDestroyDevice", reinterpret_cast<PFN_vkVoidFunction>(&DestroyDevice)},
        {"vkGetDeviceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(&GetDeviceProcAddr)},
        {"vkQueueSubmit", reinterpret_cast<PFN_vkVoidFunction>(&QueueSubmit)},
        {"vkQueueWaitIdle", reinterpret_cast<PFN_vkVoidFunction>(&QueueWaitIdle)},
        {"vkWaitForFences", reinterpret_cast<PFN_vkVoidFunction>(&WaitForFences)},
        {"vkAcquireNextImageKHR", reinterpret_cast<PFN_vkVoidFunction>(&AcquireNextImage)},
        {"vkQueuePresentKHR", reinterpret_cast<PFN_vkVoidFunction>(&QueuePresent)},
        {"vkCmdDraw", reinterpret_cast<PFN_vkVoidFunction>(&CmdDraw)},
    };
    const auto found = functions.find(name);
    return found != functions.end() ? found->second : nullptr;
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL GetInstanceProcAddr(VkInstance instance,
                                                             const char* name) {
    if (const PFN_vkVoidFunction own = Intercepted(name)) {
        return own;
    }
    std::lock_guard lock(gMutex);
    return instance == VK_NULL_HANDLE ? nullptr
                                      : gInstances.at(Key(instance)).getProcAddr(instance, name);
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice device, const char* name) {
    if (const PFN_vkVoidFunction own = Intercepted(name)) {
        return own;
    }
    return NextOf(device).getProcAddr(device, name);
}

} // namespace

extern "C" VKAPI_ATTR VkResult VKAPI_CALL
vkNegotiateLoaderLayerInterfaceVersion(VkNegotiateLayerInterface* version) {
    if (version->loaderLayerInterfaceVersion > 2) {
        version->loaderLayerInterfaceVersion = 2;
    }
    version->pfnGetInstanceProcAddr = &GetInstanceProcAddr;
    version->pfnGetDeviceProcAddr = &GetDeviceProcAddr;
    version->pfnGetPhysicalDeviceProcAddr = nullptr;
    return VK_SUCCESS;
}
