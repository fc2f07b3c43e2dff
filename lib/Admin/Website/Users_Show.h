#pragma once
// The users registered on the school web site, page by page on the run's
// Admin_Users_Show_Provider: one card each with the name, the type, the
// e-mail, the way the user signed up and how long ago. Read-only.

#include "Services/Network/Json.h"
#include "UI/Design/Card.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class Admin_Users_Show_Provider;
class AdminListScaffold;
class CachedNetworkImage;
class ElidedLabel;
class PageFrame;
class ProgressRing;

// The user's type as a pill, shown as the server wrote it (an empty type
// gives an empty pill).
class _TypeBadge : public QLabel {
    Q_OBJECT
public:
    explicit _TypeBadge(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    bool m_theming = false;
};

// An icon and one line of text cut with an ellipsis.
class _InfoRow : public QWidget {
    Q_OBJECT
public:
    _InfoRow(const QString& iconName, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString iconName() const { return m_iconName; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QString m_iconName;
    QLabel* m_icon = nullptr;
    ElidedLabel* m_text = nullptr;
    bool m_theming = false;
};

// The round picture of a registered user: the picture at its address in a
// disc, a thin ring while it loads and a person sign when it cannot be had.
class _UserAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 32;

    explicit _UserAvatar(const QString& url, QWidget* parent = nullptr);

    QString url() const;
    CachedNetworkImage* picture() const { return m_picture; }
    ProgressRing* ring() const { return m_ring; }
    QLabel* fallback() const { return m_fallback; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void applyTheme();

    CachedNetworkImage* m_picture = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_fallback = nullptr;
};

class _UserCard : public Card {
    Q_OBJECT
public:
    // What a card shows, worked out from its row.
    struct Values {
        QString name;
        QString type;
        QString email;
        QString signUp;
        QString imageUrl;
        QString time;
        // When the account was made; the time above is its age when read.
        QDateTime created;
    };

    // The card's height in the list.
    static constexpr int kHeight = 122;

    // "fname" and "lname" (a missing one empty) joined by a blank and
    // trimmed; "type", "email", "type_enter" as text (empty when missing);
    // imageUrlOf; the relative time of "creationdate" (empty when missing or
    // not a date-time).
    static Values valuesOf(const Json& row);
    // "image1" when it is a web address (http or https), else the default
    // avatar under the API's base address: "null", empty, and addresses of
    // any other scheme ("file:", "data:") are never loaded.
    static QString imageUrlOf(const Json& row);

    explicit _UserCard(const Values& values, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    QString nameText() const;
    _TypeBadge* badge() const { return m_badge; }
    _InfoRow* emailRow() const { return m_email; }
    _InfoRow* signUpRow() const { return m_signUp; }
    _InfoRow* timeRow() const { return m_time; }
    _UserAvatar* avatar() const { return m_avatar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    Values m_values;
    _UserAvatar* m_avatar = nullptr;
    ElidedLabel* m_name = nullptr;
    _TypeBadge* m_badge = nullptr;
    _InfoRow* m_email = nullptr;
    _InfoRow* m_signUp = nullptr;
    _InfoRow* m_time = nullptr;
    bool m_theming = false;
};

class Users_Show : public QWidget {
    Q_OBJECT
public:
    explicit Users_Show(QWidget* parent = nullptr);

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();

    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }

private:
    QPointer<Admin_Users_Show_Provider> _Admin_Users_Show_Provider;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
};
