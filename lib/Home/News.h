#pragma once
// The school's news, page by page: one picture card per item with a button
// that switches the texts of the whole list between English and Arabic. With
// the origin "explore" it is a page of its own with a title bar; any other
// origin ("tabbar") is the news tab of the home page, without one.

#include <QPointer>
#include <QString>
#include <QWidget>

class ListFooter;
class LottieWidget;
class News_Provider;
class PageFrame;
class QScrollArea;
class QStackedWidget;
class ScrollController;
namespace news_list { class NewsColumn; }

class News : public QWidget {
    Q_OBJECT
public:
    explicit News(const QString& origin, QWidget* parent = nullptr);
    ~News() override;

    // "explore" or "tabbar".
    QString origin() const { return m_origin; }
    // The description language of the whole list: "en" at start, or "ar".
    QString language() const { return m_language; }
    void setLanguage(const QString& language);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The list again from its first page (the retry of a failed load).
    void reload();
    void retext();

    QString m_origin;
    QString m_language = QStringLiteral("en");
    QPointer<News_Provider> m_provider;
    QPointer<QObject> m_scope;
    ScrollController* m_controller = nullptr;
    PageFrame* m_frame = nullptr;
    QWidget* m_content = nullptr;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_loading = nullptr;
    QScrollArea* m_area = nullptr;
    news_list::NewsColumn* m_column = nullptr;
    ListFooter* m_footer = nullptr;
};
