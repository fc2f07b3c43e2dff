#pragma once
// A still picture taken from a video file, for the poster of a video upload.
// The run uses the decoding implementation; tests may install a fake.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

struct VideoFrame {
    std::optional<QString> path;  // a JPEG written to the temporary folder; the caller removes it once read
    QString failure;              // why none, in a few words, for the log
    bool ok() const { return path.has_value(); }
};

class VideoFrameExtractor {
public:
    using Done = std::function<void(const VideoFrame& frame)>;
    virtual ~VideoFrameExtractor() = default;
    // Takes a frame of the video at videoPath. done runs exactly once, never
    // before extract returns, and never once context is gone.
    virtual void extract(const QString& videoPath, QObject* context, Done done) = 0;
};

namespace videoframes {

// The installed extractor, else the decoding one.
VideoFrameExtractor& service();
void install(std::shared_ptr<VideoFrameExtractor> extractor);  // null: back to the decoding one

} // namespace videoframes
