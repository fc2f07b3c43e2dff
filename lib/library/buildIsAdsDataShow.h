#pragma once
// The announcement card list of the student area's lists: the cards of a
// provider's rows, built as they scroll into view, with the loading mark and
// the end-of-list banner at its foot; a card opens its attachment.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class NoMoreData;
class PagedListProvider;
class QScrollArea;
class ScrollController;
namespace ads_cards { class CardColumn; }

class AdsCardList : public QWidget {
    Q_OBJECT
public:
    // listType: "All", "Class", "Student", "homework" or "Schedule"; the
    // end-of-list banner shows only when showBanner is set (not for homework).
    AdsCardList(PagedListProvider& provider, ScrollController* controller, const QString& listType, bool showBanner,
                QWidget* parent = nullptr);
    ~AdsCardList() override;

    QString listType() const { return m_listType; }
    bool showBanner() const { return m_showBanner; }
    // Whether the cards show their class's name (an administrator's or the
    // owner's class list).
    bool showsClassTitle() const;
    QScrollArea* scrollArea() const { return m_area; }
    // The loading mark under the cards (shown while a further page loads)
    // and the end-of-list banner (null while it is not due).
    QWidget* loadingMark() const;
    NoMoreData* banner() const;

    // Opens the row's attachment on the screen stack of from: the gallery,
    // the PDF viewer, the file viewer or the video page; nothing for a row
    // without files or of another type.
    static void openItem(QWidget* from, const Json& row);

    // Draws the list again from the provider.
    void refresh();

protected:
    bool event(QEvent* event) override;

private:
    // What the cards were drawn for: the language, the theme and the font.
    QString styleKey() const;

    QPointer<PagedListProvider> m_provider;
    QString m_listType;
    bool m_showBanner = true;
    QScrollArea* m_area = nullptr;
    ads_cards::CardColumn* m_column = nullptr;
    QPointer<QObject> m_scope;
    QString m_styleKey;
};

AdsCardList* buildIsAdsDataShow(PagedListProvider& provider, ScrollController* controller, const QString& listType,
                                bool showBanner, QWidget* parent);
