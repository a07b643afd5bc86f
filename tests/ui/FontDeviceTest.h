#pragma once

// Fixture: a RecordingDevice as the current device, a test font picture and
// the BitmapFont built from it; the call log starts empty.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/recording/RecordingDevice.h"
#include "shell/Globals.h"
#include "tests/ui/TestFontFile.h"
#include "tests/ui/TextScreen.h"
#include "ui/BitmapFont.h"

class FontDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        std::memset(KeyState, 0, sizeof KeyState);
        SceneFailed = false;
        SetCurrentDevice(&device);
        device.KeepDrawnVertices(true); // the text is read back from them
        ASSERT_TRUE(fontFile.Ok());
        font = std::make_unique<BitmapFont>(fontFile.Path().c_str());
        ASSERT_FALSE(SceneFailed);
        ASSERT_TRUE(font->Ready());
        textBuffer = device.BufferIndex(font->TextBuffer());
        ASSERT_GE(textBuffer, 0);
        device.ClearCalls();
    }
    void TearDown() override {
        font.reset();
        SetCurrentDevice(nullptr);
        SceneFailed = false;
        std::memset(KeyState, 0, sizeof KeyState);
    }

    std::vector<DrawnGlyph> Glyphs() const { return DecodeGlyphs(device, textBuffer); }
    TextGrid Grid() const { return TextGrid(Glyphs()); }
    std::string BufferName() const { return "buffer#" + std::to_string(textBuffer); }
    std::string FontTextureName() const {
        return "texture#" + std::to_string(device.Textures().size() - 1);
    }

    RecordingDevice device;
    TestFontFile fontFile;
    std::unique_ptr<BitmapFont> font;
    int textBuffer = -1;
};
