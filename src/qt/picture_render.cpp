#include "qt/picture_render.h"

#include <cstring>

namespace quorvane {

std::vector<ShownFrame> RenderPicture(const DecodedPicture& picture, uint32_t background,
                                      int maxWidth, int maxHeight) {
  std::vector<RenderedFrame> rendered = RenderFrames(picture, background, maxWidth, maxHeight);
  std::vector<ShownFrame> shown;
  shown.reserve(rendered.size());
  for (RenderedFrame& frame : rendered) {
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(frame.width) * sizeof(uint32_t);
    for (int y = 0; y < frame.height; ++y) {
      std::memcpy(image.scanLine(y), frame.pixels.data() + static_cast<size_t>(y) * frame.width,
                  rowBytes);
    }
    // Each frame's pixels go as soon as they are copied, so that an animation of many frames
    // is not held twice.
    std::vector<uint32_t>().swap(frame.pixels);
    shown.push_back(ShownFrame{std::move(image), frame.delayMs});
  }
  return shown;
}

}  // namespace quorvane
