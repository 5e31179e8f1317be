// The rendered frames of a picture (picture/rendered_frames.h) as the images a Qt picture box
// draws.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "picture/rendered_frames.h"

namespace quorvane {

struct DecodedPicture;

struct ShownFrame {
  QImage image;         // opaque (Format_RGB32), at most the box's size
  int32_t delayMs = 0;  // how long the frame stays, for an animated GIF; 0 otherwise
};

// RenderFrames as images: the same pixels, the same cropping, empty in the same cases.
std::vector<ShownFrame> RenderPicture(const DecodedPicture& picture, uint32_t background,
                                      int maxWidth, int maxHeight);

}  // namespace quorvane
