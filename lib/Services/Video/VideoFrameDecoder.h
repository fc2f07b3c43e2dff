#pragma once
// The run's frame extractor: a silent player of the media plug-in decodes the
// video (on its own threads); the first frame with something on it is scaled
// and written as a JPEG on a worker thread.

#include "Services/Video/VideoFrameExtractor.h"

#include <QString>

class DecodingFrameExtractor final : public VideoFrameExtractor {
public:
    static constexpr int kMaxSide = 400;

    void extract(const QString& videoPath, QObject* context, Done done) override;

    // Where the frame of videoPath goes: the temporary folder, a name made of
    // the 32 hex digits of a random id and the time in ms, then the video's
    // own extension (the file is a JPEG all the same).
    static QString framePath(const QString& videoPath);
};
