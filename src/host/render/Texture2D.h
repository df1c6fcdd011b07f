// Textures: a rectangle of RGBA pixels kept on the processor side. Row 0 is the bottom row, as the
// engine's pixel coordinates count from the lower left corner. Textures are shared assets: whoever
// makes one holds it (usually through std::shared_ptr); materials keep the textures set on them alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/math/Color.h"
#include "host/math/Rect.h"

namespace liftoff::host {

/// Pixel formats of a texture. The pixels are always kept as 8-bit RGBA; the format decides the
/// channels that encoding writes (RGB24 and Alpha8 drop channels) and the reported memory size.
enum class TextureFormat : std::int32_t { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

/// A 2D texture with readable, writable pixels. Main thread only.
class Texture2D : public Object {
public:
    /// A texture of `width` × `height` pixels, all transparent black. Negative sizes throw
    /// ArgumentException; a size of 0 is allowed and holds no pixels.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    ~Texture2D() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    /// Whether the texture was made with a mipmap chain.
    bool MipChain() const { return mipChain_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// The pixel at (x, y); coordinates outside the texture are clamped to its edge (an empty
    /// texture reads transparent black).
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    /// Sets the pixel at (x, y); coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    /// All pixels, row by row from the bottom row up.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    /// Replaces all pixels; throws ArgumentException when the count is not Width × Height.
    void SetPixels32(std::span<const Color32> pixels);
    /// Fills every pixel with `color`.
    void Fill(Color32 color);

    /// Copies the pixels of `source` (in the current render target's pixel coordinates; the screen
    /// when no render target is current) to this texture with its lower left corner at
    /// (destX, destY). The rectangle's position and size are truncated toward zero; pixels outside
    /// the source surface read as transparent black, pixels falling outside this texture are dropped.
    void ReadPixels(Rect source, int destX, int destY);
    /// Uploads the pixel changes (the stand-in only counts the calls).
    void Apply();
    /// How often Apply has been called.
    int ApplyCount() const { return applyCount_; }

    /// The texture as PNG file bytes (8-bit RGBA; RGB for RGB24, grey for Alpha8), top row first.
    std::vector<std::uint8_t> EncodeToPNG() const;
    /// Replaces size and pixels with the decoded PNG image `bytes`; the format becomes RGBA32.
    /// Returns false, leaving the texture unchanged, when the bytes are not a readable PNG image.
    bool LoadImage(std::span<const std::uint8_t> bytes);

    /// Bytes the texture's pixels take in memory (format size × pixels, a third more with mipmaps).
    std::int64_t RuntimeMemorySize() const;

    /// Every live texture, in creation order (memory listings).
    static std::vector<Texture2D*> LiveTextures();

private:
    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    int applyCount_ = 0;
    std::string name_;
    std::vector<Color32> pixels_;
};

}  // namespace liftoff::host
