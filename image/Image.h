#pragma once

// In-memory raster picture: read from a BMP, JPEG or TGA file, turned into a
// normal map, handed to the texture creator as a 24-bit BMP file image.
//
// Rows are packed (no padding) and keep the order each reader leaves them in:
// BMP and JPEG row 0 is the bottom row of the picture; TGA rows are in reverse
// file order. Channel order is per reader (see ChannelOrder).

#include <cstddef>
#include <cstdint>
#include <memory>

enum class ChannelOrder : std::uint8_t {
    Rgb = 0, // red, green, blue (then alpha)
    Bgr = 1, // blue, green, red (then alpha), as BMP and TGA files store it
};

class Image {
  public:
    Image() = default;
    ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Picks the reader by the file name's extension; shows nothing (the
    // assets layer's LoadImage adds the message).
    bool TryLoad(const char* fileName);

    bool ReadBmp(const char* fileName);
    // A complete BMP file held in memory.
    bool ReadBmpFromMemory(const void* data, std::size_t length);
    bool ReadJpeg(const char* fileName);
    bool ReadJpegFromMemory(const void* data, std::size_t length);
    bool ReadTga(const char* fileName);
    bool ReadTgaFromMemory(const void* data, std::size_t length);

    void ReverseRows();

    // A complete 24-bit BMP file of the picture (image row 0 first, as blue,
    // green, red), or null with length 0. Pictures of 1 byte per pixel are
    // written as grey, 4 bytes per pixel without their alpha; 2 bytes per
    // pixel have no meaning as colour and give null.
    std::unique_ptr<std::uint8_t[]> ToBmpFile(std::size_t& length) const;

    // Byte `channel` of pixel (x wrapped around, y clamped). x >= -width.
    std::uint8_t SampleWrapped(int x, int y, int channel) const;
    // Replaces the pixels by a tangent-space normal map (3 bytes, Rgb) from
    // 3 x 3 Sobel gradients of one channel. No pixels: nothing happens.
    void MakeNormalMap(int channel, float strength);

    // Takes over a packed buffer of height rows of width x bytesPerPixel bytes.
    void Assign(int bytesPerPixel, int width, int height, std::unique_ptr<std::uint8_t[]> pixels,
                ChannelOrder order);
    void Clear();

    int BytesPerPixel() const { return bytesPerPixel_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    ChannelOrder Order() const { return channelOrder_; }
    bool HasPixels() const { return pixels_ != nullptr; }
    const std::uint8_t* Pixels() const { return pixels_.get(); }
    std::uint8_t* Pixels() { return pixels_.get(); }
    std::size_t RowBytes() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(bytesPerPixel_);
    }
    std::size_t ByteSize() const { return RowBytes() * static_cast<std::size_t>(height_); }

  private:
    int bytesPerPixel_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
    ChannelOrder channelOrder_ = ChannelOrder::Rgb;
};

// Decodes a JPEG file with libjpeg into a new buffer of height rows of
// width x components bytes, in decoding order (top row first). A damaged file
// is refused (libjpeg's error is printed, nothing is kept); the process goes on.
bool ReadJpegFile(const char* fileName, int& components, int& width, int& height,
                  std::unique_ptr<std::uint8_t[]>& pixels);
