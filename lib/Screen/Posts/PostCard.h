#pragma once
// One row of the social feed: header, text (short texts with links, long
// ones folded by the row's expanded flag), hashtags, the picture grid and the
// actions (like with its count, comments, a disabled share). Built from the
// row's position in Post_Provider's list, so it reads and writes that row.
// A card can be bound to another row, so a list reuses a few cards instead of
// building one per row.

#include "Services/Network/Json.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <memory>

class ExpandableText;
class LikeButton;
class Post_Provider;
class QLabel;
class QToolButton;
class QVBoxLayout;
struct ReportChoices;

class PostCard : public QWidget {
    Q_OBJECT
public:
    PostCard(Post_Provider* provider, int row, std::shared_ptr<ReportChoices> choices, QWidget* parent = nullptr);
    ~PostCard() override;
    int row() const { return m_row; }
    // The row as it was when the card was bound to it.
    const Json& shownRow() const { return m_built; }
    // Shows the provider's row `row` as a card built for it would: nothing of
    // the row shown before stays (text, its expanded state, pictures, like,
    // menu, a like under way).
    void bind(int row);
    // What a tap on the card does: the post's details page.
    void openDetails();
    LikeButton* likeButton() const { return m_like; }
    // A like request is on its way; taps wait for it.
    bool isLikePending() const { return m_likePending; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fill();
    QWidget* buildGrid(const QStringList& images, const QString& base);
    void setPiece(QWidget*& piece, QWidget* replacement);
    bool onLikeTap(bool liked);
    void push(QWidget* page);
    // The provider's row when it still holds this card's post, else the row
    // as it was when the card was built.
    Json currentRow() const;

    Post_Provider* m_provider;
    int m_row;
    std::shared_ptr<ReportChoices> m_choices;
    Json m_built;
    QString m_postId;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_shortText = nullptr;
    ExpandableText* m_longText = nullptr;
    QWidget* m_tags = nullptr;
    QStringList m_tagNames;
    QWidget* m_grid = nullptr;
    QStringList m_gridUrls;
    LikeButton* m_like = nullptr;
    QToolButton* m_comments = nullptr;
    QToolButton* m_share = nullptr;
    QColor m_grey;
    // Counts the rows bound, so a like's answer reaches only the row it was for.
    quint64 m_binding = 0;
    bool m_likePending = false;
    bool m_pressed = false;
};
