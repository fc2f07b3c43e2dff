/*
 * Decides which frame extractor callers get: the installed one, or else a single decoding
 * extractor built on first need.
 */
#include "Services/Video/VideoFrameExtractor.h"

#include "Services/Video/VideoFrameDecoder.h"

namespace videoframes {

namespace frame_service {

std::shared_ptr<VideoFrameExtractor>& installed()
{
    static std::shared_ptr<VideoFrameExtractor> extractor;
    return extractor;
}

} // namespace frame_service

// Ask again after an install: the reference does not keep an installed extractor alive.
VideoFrameExtractor& service()
{
    if (frame_service::installed())
        return *frame_service::installed();
    static DecodingFrameExtractor decoding;
    return decoding;
}

void install(std::shared_ptr<VideoFrameExtractor> extractor)
{
    frame_service::installed() = std::move(extractor);
}

} // namespace videoframes
