#pragma once
// One book's data over a blurred picture of a library: the title, the
// author, the publisher, the genre, the quantity and the time since it was
// added, one per line in the middle of the page. It reads nothing from the
// server and keeps no state.

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BackButton;
class PageFrame;
class QLabel;
namespace library_details { class Backdrop; }

class LibraryDetails : public QWidget {
    Q_OBJECT
public:
    LibraryDetails(const QString& title, const QString& author, const QString& publisher, const QString& genre,
                   const QString& quantity, const QString& time, QWidget* parent = nullptr);

    // The six texts in the order they are shown.
    QStringList values() const { return m_values; }
    PageFrame* frame() const { return m_frame; }
    // Whether the library picture is drawn (else a dark gradient is).
    bool hasPicture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:

    QStringList m_values;
    PageFrame* m_frame = nullptr;
    BackButton* m_back = nullptr;
    library_details::Backdrop* m_backdrop = nullptr;
    QWidget* m_content = nullptr;
};
