#pragma once
// What the screens that upload several pictures at once share: the
// multi-file pick of pictures, the check that every chosen file is a
// picture, and the progress of the upload as a bar with its percentage
// ("38% / 100%") below it.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace photo_upload {

// Asks the shared file picker for several pictures under title; chosen hears
// only of a choice of at least one file (a cancelled or empty choice keeps
// what the screen had), and never once context is gone.
void pickPictures(QWidget* context, const QString& title, std::function<void(const QStringList& paths)> chosen);

// Whether the file at path decodes as a picture (read scaled down, so a
// large photo costs little).
bool decodesAsPicture(const QString& path);
// The first of paths that does not decode as a picture, or none.
std::optional<QString> firstUndecodable(const QStringList& paths);

// The progress of one upload: hidden until it starts, then a bar and, 20
// px below it, the percentage sent.
class UploadProgress : public QWidget {
    Q_OBJECT
public:
    UploadProgress(const QString& barName, const QString& textName, QWidget* parent);

    // Shown at 0 %.
    void start();
    // sent of total bytes; a report without a known positive total changes
    // nothing.
    void report(qint64 sent, qint64 total);
    // Hidden; the last share is kept.
    void finish();

    // The share sent, 0-100.
    qreal percentage() const { return m_percentage; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* text() const { return m_text; }

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
    qreal m_percentage = 0;
};

} // namespace photo_upload
