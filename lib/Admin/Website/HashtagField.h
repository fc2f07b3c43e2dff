#pragma once
// The hashtag entry of the video forms: a one-line field that takes no blanks
// (typed or pasted, they are dropped as they come), whose Enter or done key
// appends the typed tag as written, and the tags entered so far as chips
// "#" + tag under a divider. Duplicates stay; a tap on a chip removes the
// first occurrence of its tag.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class TextField;

class HashtagField : public QWidget {
    Q_OBJECT
public:
    explicit HashtagField(QWidget* parent = nullptr);

    const QStringList& tags() const { return m_tags; }
    void setTags(const QStringList& tags);
    // The tags as the server keeps them: joined by ", " (empty for none).
    QString joined() const;

    // The typed tag goes to the end of the list, unless nothing is typed.
    void addTyped();
    // The first occurrence of tag leaves the list.
    void removeTag(const QString& tag);

    TextField* field() const { return m_field; }
    QLineEdit* lineEdit() const;
    QWidget* chipArea() const { return m_chips; }

signals:
    void tagsChanged();

private:
    void rebuildChips();

    QStringList m_tags;
    TextField* m_field = nullptr;
    QWidget* m_chips = nullptr;
};
