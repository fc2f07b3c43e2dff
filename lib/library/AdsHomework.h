#pragma once
// The homework announcements. Only a signed-in student, administrator or
// owner sees the list; anybody else reads the sign-in text. A page of the
// student-area hub (embedded) has no title bar; opened on its own it has
// one. The list never shows the end-of-list banner.

#include <QWidget>

class AdsListPage;
class PageFrame;

class AdsHomework : public QWidget {
    Q_OBJECT
public:
    explicit AdsHomework(bool embedded, QWidget* parent = nullptr);

    bool isEmbedded() const { return m_embedded; }
    // The title bar; null when embedded.
    PageFrame* frame() const { return m_frame; }
    AdsListPage* list() const { return m_list; }

private:
    bool m_embedded = false;
    PageFrame* m_frame = nullptr;
    AdsListPage* m_list = nullptr;
};
