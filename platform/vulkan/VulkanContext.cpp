/*
 * Brings up a Vulkan 1.1 instance, an optional window surface, and a device with one graphics
 * queue and a command pool. Create runs CreateInstance, PickDevice and CreateDevice in that order,
 * since each uses handles the one before has stored; the first failure ends it with a text in
 * error, and the destructor frees what was made so far. Whether surface_ is set decides if
 * swapchain support and a presenting queue are demanded. With validation on, CountMessage counts
 * into messages_, and the destructor prints the totals.
 */
#include "platform/vulkan/VulkanContext.h"

#include <SDL_vulkan.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/KeepLoadedLibraries.h"

namespace {
constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Best-practice messages are known by their id name alone. Vulkan allows that name to be null, and
// such a message is then judged by its severity.
bool IsAdvice(const VkDebugUtilsMessengerCallbackDataEXT* data) {
    return data->pMessageIdName != nullptr &&
           std::strstr(data->pMessageIdName, "BestPractices") != nullptr;
}

VKAPI_ATTR VkBool32 VKAPI_CALL CountMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                            VkDebugUtilsMessageTypeFlagsEXT /*types*/,
                                            const VkDebugUtilsMessengerCallbackDataEXT* data,
                                            void* user) {
    // The messenger's pUserData, which CreateInstance points at the context's messages_.
    auto* counts = static_cast<VulkanContext::MessageCounts*>(user);
    const char* kind = nullptr;
    // Tested before the severity, because advice can arrive as a warning: it then adds to an
    // advice counter and leaves warnings unchanged.
    if (IsAdvice(data)) {
        ++(counts->framesRunning ? counts->adviceInFrames : counts->adviceLoading);
        kind = counts->framesRunning ? "advice in a frame" : "advice while loading";
    } else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        ++counts->errors;
        kind = "error";
    } else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
        ++counts->warnings;
        kind = "warning";
    }
    // A message that is neither advice, error nor warning leaves kind null and is neither counted
    // nor printed.
    if (kind != nullptr) {
        std::fprintf(stderr, "Orvanta device: Vulkan validation %s: %s\n", kind,
                     data->pMessage != nullptr ? data->pMessage : "");
    }
    // VK_FALSE lets the Vulkan call that raised the message go on; VK_TRUE would ask the layer to
    // abort it.
    return VK_FALSE;
}

// Asks Vulkan twice, first for the count and then for the entries. The vector starts zeroed, so an
// entry that was not filled has an empty name and matches no layer.
bool HasLayer(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers) {
        if (std::strcmp(layer.layerName, name) == 0) {
            return true;
        }
    }
    return false;
}

// Works as HasLayer does, for one physical device. It needs no logical device, so PickDevice can
// refuse a device before one is made.
bool HasDeviceExtension(VkPhysicalDevice device, const char* name) {
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (const VkExtensionProperties& e : extensions) {
        if (std::strcmp(e.extensionName, name) == 0) {
            return true;
        }
    }
    return false;
}

// Returns a null handle on failure with the reason in result; on success the caller must destroy
// the instance. What next points to has to live only until this call returns.
VkInstance NewInstance(const std::vector<const char*>& layers,
                       const std::vector<const char*>& extensions, const void* next,
                       VkResult& result) {
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "Orvanta";
    // From 1.1 on, vkGetPhysicalDeviceProperties2, which Identity calls, is a core function, so no
    // instance extension is listed for it. SpirvCompiler targets the same version.
    app.apiVersion = VK_API_VERSION_1_1;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pNext = next;
    info.pApplicationInfo = &app;
    info.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    VkInstance instance = VK_NULL_HANDLE;
    result = vkCreateInstance(&info, nullptr, &instance);
    if (result != VK_SUCCESS) {
        return VK_NULL_HANDLE;
    }
    KeepLoadedLibraries(); // the driver and the layers arrive with the first instance
    return instance;
}

std::vector<VkPhysicalDevice> PhysicalDevices(VkInstance instance) {
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());
    // The second call writes back how many handles it filled. If the first reported 3 and the
    // second filled 2, the vector shrinks to 2 and holds no null handle.
    devices.resize(count);
    return devices;
}

std::string NoVulkan(VkResult result) {
    // The result appears as its number: VK_ERROR_INCOMPATIBLE_DRIVER reads "vkCreateInstance: -9".
    return "no Vulkan driver could be started (vkCreateInstance: " + std::to_string(result) + ")";
}
} // namespace

// "1" asks for validation alone and "best-practices" for validation with advice; unset or any
// other value, such as "0" or "yes", asks for neither.
bool ValidationRequestedByEnvironment() {
    const char* value = std::getenv("ORVANTA_VULKAN_VALIDATION");
    return value != nullptr &&
           (std::strcmp(value, "1") == 0 || BestPracticesRequestedByEnvironment());
}

bool BestPracticesRequestedByEnvironment() {
    const char* value = std::getenv("ORVANTA_VULKAN_VALIDATION");
    return value != nullptr && std::strcmp(value, "best-practices") == 0;
}

// Uses an instance of its own, without layers or extensions, and destroys it before returning. The
// names keep the order of PhysicalDevices, which PickDevice indexes too. An empty list always
// comes with a text in error, which is otherwise left untouched.
std::vector<std::string> VulkanDeviceNames(std::string& error) {
    VkResult result = VK_SUCCESS;
    VkInstance instance = NewInstance({}, {}, nullptr, result);
    if (instance == VK_NULL_HANDLE) {
        error = NoVulkan(result);
        return {};
    }
    std::vector<std::string> names;
    for (VkPhysicalDevice device : PhysicalDevices(instance)) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        names.emplace_back(properties.deviceName);
    }
    // The device handles end with the instance, but the names have been copied into strings by
    // now.
    vkDestroyInstance(instance, nullptr);
    if (names.empty()) {
        error = "the Vulkan loader found no device";
    }
    return names;
}

std::unique_ptr<VulkanContext> VulkanContext::Create(const VulkanContextOptions& options,
                                                     std::string& error) {
    // The context gets its final address before CreateInstance runs, because the messenger keeps a
    // pointer to messages_ inside it.
    std::unique_ptr<VulkanContext> context(new VulkanContext());
    // The chain stops at the first step that fails, and returning then destroys the half-built
    // context, whose destructor skips the handles that are still null.
    if (!context->CreateInstance(options, error) ||
        !context->PickDevice(options.deviceIndex, error) || !context->CreateDevice(error)) {
        return nullptr;
    }
    return context;
}

// Collects the extensions and layers first, since they are fixed once the instance exists, and
// then makes the instance, the messenger and the surface, each of which needs the one instance.
bool VulkanContext::CreateInstance(const VulkanContextOptions& options, std::string& error) {
    SDL_Window* const window = options.window;
    const bool validation = options.validation;
    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    if (window != nullptr) {
        unsigned count = 0;
        SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr);
        extensions.resize(count);
        if (!SDL_Vulkan_GetInstanceExtensions(window, &count, extensions.data())) {
            error = std::string("the window offers no Vulkan surface (") + SDL_GetError() + ")";
            return false;
        }
    }
    // Used twice: chained into the instance's creation and passed again to make messenger_.
    VkDebugUtilsMessengerCreateInfoEXT messenger{};
    messenger.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
    messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                            VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                            VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    messenger.pfnUserCallback = CountMessage;
    messenger.pUserData = &messages_;
    // Synchronization validation too: hazards between draws, copies and frames.
    const VkValidationFeatureEnableEXT enables[] = {
        VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT,
        VK_VALIDATION_FEATURE_ENABLE_BEST_PRACTICES_EXT};
    // Kept for the destructor, which prints the advice totals only when this is set.
    messages_.bestPractices = options.bestPractices;
    VkValidationFeaturesEXT features{};
    features.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT;
    // The count selects a prefix of enables: 1 takes synchronization validation alone, 2 adds best
    // practices. The order of that array therefore matters.
    features.enabledValidationFeatureCount = options.bestPractices ? 2 : 1;
    features.pEnabledValidationFeatures = enables;
    // Chaining the messenger covers vkCreateInstance and vkDestroyInstance themselves, which run
    // while messenger_ does not exist.
    features.pNext = &messenger;
    // Stays null without validation, so the structures filled above then have no effect.
    const void* next = nullptr;
    if (validation) {
        // Checked beforehand so that the error can name the layer; vkCreateInstance would give
        // only a result number.
        if (!HasLayer(kValidationLayer)) {
            error = std::string("the validation layer ") + kValidationLayer +
                    " is not installed (Debian: vulkan-validationlayers)";
            return false;
        }
        layers.push_back(kValidationLayer);
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        next = &features;
    }
    VkResult result = VK_SUCCESS;
    instance_ = NewInstance(layers, extensions, next, result);
    if (instance_ == VK_NULL_HANDLE) {
        error = NoVulkan(result);
        return false;
    }
    if (validation) {
        // An extension function, so it has to be looked up through the instance, and the lookup
        // gives null when it is not available.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance_, "vkCreateDebugUtilsMessengerEXT"));
        if (create == nullptr ||
            create(instance_, &messenger, nullptr, &messenger_) != VK_SUCCESS) {
            error = "the validation layer's messenger could not be made";
            return false;
        }
    }
    if (window != nullptr && !SDL_Vulkan_CreateSurface(window, instance_, &surface_)) {
        // Reset so that the destructor does not try to destroy a surface that was never made.
        surface_ = VK_NULL_HANDLE;
        error =
            std::string("the window's Vulkan surface could not be made (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

// Takes exactly the device asked for and never falls back to another: one that lacks something
// needed is an error that names it.
bool VulkanContext::PickDevice(std::uint32_t index, std::string& error) {
    const std::vector<VkPhysicalDevice> devices = PhysicalDevices(instance_);
    if (devices.empty()) {
        error = "the Vulkan loader found no device";
        return false;
    }
    // Indices start at 0, so with two devices index 2 is refused as "there is no Vulkan device 2
    // (2 found)".
    if (index >= devices.size()) {
        error = "there is no Vulkan device " + std::to_string(index) + " (" +
                std::to_string(devices.size()) + " found)";
        return false;
    }
    physical_ = devices[index];
    // Read before the checks below, whose error texts use the device name. Identity and MemoryType
    // later rely on these stored copies.
    vkGetPhysicalDeviceProperties(physical_, &properties_);
    vkGetPhysicalDeviceMemoryProperties(physical_, &memory_);
    // Needed with or without a window, as CreateDevice always enables it.
    if (!HasDeviceExtension(physical_, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME)) {
        error =
            std::string(properties_.deviceName) + " lacks " + VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME;
        return false;
    }
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical_, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical_, &count, families.data());
    if (surface_ != VK_NULL_HANDLE &&
        !HasDeviceExtension(physical_, VK_KHR_SWAPCHAIN_EXTENSION_NAME)) {
        error = std::string(properties_.deviceName) + " lacks " + VK_KHR_SWAPCHAIN_EXTENSION_NAME;
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Without a surface this stays true, and any graphics family will do.
        VkBool32 presents = VK_TRUE;
        if (surface_ != VK_NULL_HANDLE) {
            vkGetPhysicalDeviceSurfaceSupportKHR(physical_, i, surface_, &presents);
        }
        // The first family that fits wins, as one queue both draws and presents. If family 0 only
        // copies, 1 draws but cannot present and 2 does both, a window gets 2, and a context
        // without a window gets 1.
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && presents) {
            queueFamily_ = i;
            return true;
        }
    }
    error = std::string(properties_.deviceName) +
            (surface_ != VK_NULL_HANDLE ? " has no graphics queue that presents to the window"
                                        : " has no graphics queue");
    return false;
}

// Relies on PickDevice for physical_, queueFamily_ and the check of the required extensions.
bool VulkanContext::CreateDevice(std::string& error) {
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = queueFamily_;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(physical_, &supported);
    // Wireframe and point fill modes.
    VkPhysicalDeviceFeatures features{};
    // Copied from what the device supports, because asking for a missing feature makes
    // vkCreateDevice fail. The other core features stay off.
    features.fillModeNonSolid = supported.fillModeNonSolid;
    std::vector<const char*> extensions = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    if (surface_ != VK_NULL_HANDLE) {
        extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    }
    // The cull mode as dynamic state: draws that differ only in it share a pipeline.
    VkPhysicalDeviceExtendedDynamicStateFeaturesEXT dynamicState{};
    dynamicState.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT;
    dynamicState.extendedDynamicState = VK_TRUE;
    // Optional, unlike the extensions above: a device without it is still accepted.
    const bool dynamicCull =
        HasDeviceExtension(physical_, VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME);
    if (dynamicCull) {
        extensions.push_back(VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME);
    }
    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    // The feature structure may be chained only when its extension is enabled.
    info.pNext = dynamicCull ? &dynamicState : nullptr;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.pEnabledFeatures = &features;
    if (vkCreateDevice(physical_, &info, nullptr, &device_) != VK_SUCCESS) {
        error =
            std::string("the Vulkan device of ") + properties_.deviceName + " could not be made";
        return false;
    }
    vkGetDeviceQueue(device_, queueFamily_, 0, &queue_);
    pushDescriptorSet_ = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(
        vkGetDeviceProcAddr(device_, "vkCmdPushDescriptorSetKHR"));
    // Without the extension setCullMode_ is not assigned here, so users of it must allow for its
    // absence.
    if (dynamicCull) {
        setCullMode_ = reinterpret_cast<PFN_vkCmdSetCullModeEXT>(
            vkGetDeviceProcAddr(device_, "vkCmdSetCullModeEXT"));
    }
    VkCommandPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Lets command buffers from this pool be reset one at a time instead of only with the whole
    // pool.
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = queueFamily_;
    if (pushDescriptorSet_ == nullptr ||
        vkCreateCommandPool(device_, &pool, nullptr, &pool_) != VK_SUCCESS) {
        error = "the Vulkan command pool could not be made";
        return false;
    }
    return true;
}

// Frees children before their parents, and also runs for a context whose creation stopped halfway,
// hence the null tests.
VulkanContext::~VulkanContext() {
    if (device_ != VK_NULL_HANDLE) {
        // The pool's command buffers must not be in use by the GPU when the pool is destroyed.
        vkDeviceWaitIdle(device_);
        if (pool_ != VK_NULL_HANDLE) {
            vkDestroyCommandPool(device_, pool_, nullptr);
        }
        vkDestroyDevice(device_, nullptr);
    }
    if (surface_ != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(instance_, surface_, nullptr);
    }
    if (messenger_ != VK_NULL_HANDLE) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
        destroy(instance_, messenger_, nullptr);
        // Printed after the device and surface are gone, so messages about their destruction are
        // in the totals; those from vkDestroyInstance below come too late for them.
        std::fprintf(stderr, "Orvanta device: Vulkan validation: %u errors, %u warnings\n",
                     messages_.errors, messages_.warnings);
        if (messages_.bestPractices) {
            std::fprintf(stderr,
                         "Orvanta device: Vulkan best practices: %u while loading, %u in frames\n",
                         messages_.adviceLoading, messages_.adviceInFrames);
        }
    }
    if (instance_ != VK_NULL_HANDLE) {
        vkDestroyInstance(instance_, nullptr);
    }
}

// Finds the lowest memory type that typeBits allows and that has all the flags; extra properties
// do no harm. With typeBits 6 (types 1 and 2), type 0 is skipped, and if type 1 lacks a flag while
// type 2 has them all, the result is 2. UINT32_MAX means none fits, so callers must test for it
// before allocating.
std::uint32_t VulkanContext::MemoryType(std::uint32_t typeBits, VkMemoryPropertyFlags flags) const {
    for (std::uint32_t i = 0; i < memory_.memoryTypeCount; ++i) {
        if ((typeBits & (1u << i)) != 0 &&
            (memory_.memoryTypes[i].propertyFlags & flags) == flags) {
            return i;
        }
    }
    return UINT32_MAX;
}

namespace {

// The PCI vendor, or Khronos' id of a vendor without one (Mesa's software
// devices).
std::string VendorName(std::uint32_t id) {
    switch (id) {
    case 0x1002:
        return "AMD";
    case 0x10DE:
        return "NVIDIA";
    case 0x8086:
        return "Intel";
    case 0x13B5:
        return "ARM";
    case 0x5143:
        return "Qualcomm";
    case VK_VENDOR_ID_MESA:
        return "Mesa";
    default:
        break;
    }
    // An id not listed is shown in hex with at least four digits, 0x1 as "0x0001". The longest,
    // "0xFFFFFFFF", takes 11 characters with its terminator and fits.
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%04X", id);
    return hex;
}

// Unpacks Vulkan's version layout: major from bit 22, minor from bit 12, patch in the low 12 bits.
// 4206872 is 4194304 + 12288 + 280 and gives "1.3.280".
std::string VersionText(std::uint32_t version) {
    return std::to_string(VK_API_VERSION_MAJOR(version)) + "." +
           std::to_string(VK_API_VERSION_MINOR(version)) + "." +
           std::to_string(VK_API_VERSION_PATCH(version));
}

} // namespace

// Needs only what PickDevice stored, not the logical device.
DeviceIdentity VulkanContext::Identity() const {
    DeviceIdentity identity;
    identity.api = "vulkan";
    identity.apiVersion = VersionText(properties_.apiVersion);
    identity.vendor = VendorName(properties_.vendorID);
    identity.device = properties_.deviceName;
    // The driver's own name and words about its version, where the device
    // tells them (VK_KHR_driver_properties, a query that needs no enabling).
    if (HasDeviceExtension(physical_, VK_KHR_DRIVER_PROPERTIES_EXTENSION_NAME)) {
        // Zeroed, so a text the driver does not fill stays empty and is passed over below.
        VkPhysicalDeviceDriverProperties driver{};
        driver.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES;
        VkPhysicalDeviceProperties2 properties{};
        properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
        properties.pNext = &driver;
        vkGetPhysicalDeviceProperties2(physical_, &properties);
        if (driver.driverName[0] != '\0') {
            identity.driver = driver.driverName;
        }
        if (driver.driverInfo[0] != '\0') {
            identity.driverVersion = driver.driverInfo;
            return identity;
        }
    }
    // Reached when the extension is missing or driverInfo is empty; identity.driver may already be
    // set in the second case.
    identity.driverVersion = VersionText(properties_.driverVersion);
    return identity;
}
