/*
 * Loads vertex and pixel shaders from assembly files and owns the resulting device handles. Both
 * classes work alike: LoadShader drops the old handle, has Assemble turn the file into a program,
 * creates the device shader from it and stores the handle only on success. Failures in assembling
 * or creating are shown in a message box, while a missing device just returns false.
 */
#include "solar/ShaderHandles.h"

#include <memory>
#include <string>

#include "platform/D3dxShader.h"
#include "platform/Device.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"

// Elements are packed in the order listed, so it must follow the fields of BumpVertex: v1 starts
// at byte 12, v2 at 24, v3 at 32 and v4 at 44.
const std::uint32_t DotThreeDeclaration[7] = {
    0x20000000, // stream 0
    0x40020000, // v0: 3 floats, position
    0x40020001, // v1: 3 floats, normal
    0x40010002, // v2: 2 floats, texture coordinate
    0x40020003, // v3: 3 floats, tangent
    0x40020004, // v4: 3 floats, binormal
    0xFFFFFFFF, // end
};

namespace {

struct ShaderTexts {
    const char* errorCaption;
    const char* missingCaption;
};

constexpr ShaderTexts kVertexTexts{"Chyba pri nacitavani vertex shader",
                                   "Nenajdeny subor pre vertex shader"};
constexpr ShaderTexts kPixelTexts{"Chyba pri nacitavani pixel shader",
                                  "Nenajdeny subor pre pixel shader"};

// Assembles the file; on failure shows the matching message and returns null.
std::unique_ptr<ShaderProgram> Assemble(const char* fileName, const ShaderTexts& texts) {
    std::unique_ptr<ShaderProgram> program;
    std::string errors;
    const Result result = AssembleShaderFromFile(fileName, program, &errors);
    // Any text from the assembler counts as failure, even when the result code reports success.
    if (!errors.empty()) {
        ShowMessageBox(errors, texts.errorCaption);
        return nullptr;
    }
    // Reached when there is no error text to show, so the file name is displayed instead, or an
    // empty text if the name is null.
    if (Failed(result) || program == nullptr) {
        ShowMessageBox(fileName != nullptr ? fileName : "", texts.missingCaption);
        return nullptr;
    }
    return program;
}

} // namespace

VertexShaderHandle::~VertexShaderHandle() {
    Release();
}

// Deletion goes through whichever device is current now. With none, the handle is simply
// forgotten, so an owner should be released while its device still exists.
void VertexShaderHandle::Release() {
    if (handle_ != 0) {
        if (Device* device = CurrentDevice()) {
            device->DeleteVertexShader(handle_);
        }
        handle_ = 0;
    }
}

bool VertexShaderHandle::LoadShader(const char* fileName, const std::uint32_t* declaration) {
    // Releasing before any check means that every failure below leaves the handle at 0.
    Release();
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    const std::unique_ptr<ShaderProgram> program = Assemble(fileName, kVertexTexts);
    if (program == nullptr) {
        return false;
    }
    // A local receives the new handle, so handle_ changes only once creation has succeeded.
    std::uint32_t handle = 0;
    if (Failed(device->CreateVertexShader(declaration, *program, &handle, VertexProcessingUsage))) {
        ShowMessageBox(fileName, kVertexTexts.errorCaption);
        return false;
    }
    handle_ = handle;
    return true;
}

PixelShaderHandle::~PixelShaderHandle() {
    Release();
}

void PixelShaderHandle::Release() {
    if (handle_ != 0) {
        if (Device* device = CurrentDevice()) {
            device->DeletePixelShader(handle_);
        }
        handle_ = 0;
    }
}

// Follows the same steps as the vertex version, but a pixel shader takes no vertex declaration.
bool PixelShaderHandle::LoadShader(const char* fileName) {
    Release();
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    const std::unique_ptr<ShaderProgram> program = Assemble(fileName, kPixelTexts);
    if (program == nullptr) {
        return false;
    }
    std::uint32_t handle = 0;
    if (Failed(device->CreatePixelShader(*program, &handle))) {
        ShowMessageBox(fileName, kPixelTexts.errorCaption);
        return false;
    }
    handle_ = handle;
    return true;
}
