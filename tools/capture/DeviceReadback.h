#pragma once

// Reads presented frames back through the current device's GetFrontBuffer
// (any API): Start waits for the frame and keeps it in the buffer it names.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FrameReadback.h"
#include "platform/Device.h"

class DeviceReadback final : public FrameReadback {
  public:
    bool Create(int width, int height) override;
    void Start(int index) override;
    bool Finish(int index, std::uint8_t* pixels) override;

  private:
    std::unique_ptr<Surface> surface_; // the device's size, made once
    std::array<std::vector<std::uint8_t>, 2> frames_;
    std::array<bool, 2> read_{};
};
