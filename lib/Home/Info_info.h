#pragma once
// The information tab of an event's details: the title with the view count,
// three buttons (the school's application, the event's page on the web
// site, sharing), the Arabic description, the English description typed out
// once, and how long ago the event was posted.

#include <QString>
#include <QWidget>

class JustifiedText;
class QLabel;
class QTimer;
class QToolButton;

class Info_info : public QWidget {
    Q_OBJECT
public:
    // Typing speed of the English description.
    static constexpr int kTypingStepMs = 40;

    Info_info(const QString& id, const QString& title, const QString& descriptionAr, const QString& descriptionEn,
              const QString& views, const QString& timeAgo, QWidget* parent = nullptr);

    // "Views: " and the count with thousands separators.
    QString viewsLine() const;
    // Whether the English description is shown in full.
    bool englishShownInFull() const;
    // Ends the typing (a tap on the text does the same).
    void showEnglishInFull();

    // What "Share" does on a desktop without a share sheet: the share text
    // goes to the clipboard, and a message says so.
    void share();
    void openWebsite();
    // The message shown after sharing, in the interface's language.
    static QString sharedMessage(bool english);

private:
    // An icon above a small label, centred.
    QToolButton* buildButtonColumn(const QString& icon, const QString& label);
    void typeNext();

    QString m_id;
    QString m_title;
    QString m_descriptionAr;
    QString m_descriptionEn;
    QLabel* m_views = nullptr;
    JustifiedText* m_english = nullptr;
    QTimer* m_typing = nullptr;
};
