#pragma once
// One row of the social feed: header, text (short texts with links, long
// ones folded by the row's expanded flag), hashtags, the picture grid and the
// actions (like with its count, comments, a disabled share). Built from the
// row's position in Post_Provider's list, so it reads and writes that row.

#include "Services/Network/Json.h"

#include <QWidget>

#include <memory>

class LikeButton;
class Post_Provider;
struct ReportChoices;

class PostCard : public QWidget {
    Q_OBJECT
public:
    PostCard(Post_Provider* provider, int row, std::shared_ptr<ReportChoices> choices, QWidget* parent = nullptr);
    ~PostCard() override;
    int row() const { return m_row; }
    // What a tap on the card does: the post's details page.
    void openDetails();
    LikeButton* likeButton() const { return m_like; }
    // A like request is on its way; taps wait for it.
    bool isLikePending() const { return m_likePending; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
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
    LikeButton* m_like = nullptr;
    bool m_likePending = false;
    bool m_pressed = false;
};
