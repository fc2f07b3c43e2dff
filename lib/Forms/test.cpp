/*
 * Builds one button per entry of paths(), turning each path into a full address with
 * net::apiAddress and captioning it through caption(). A click passes the full address, not the
 * caption, to openExternalLink.
 */
#include "Forms/test.h"

#include "Services/Network/Network.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"

#include <QUrl>
#include <QVBoxLayout>

test::test(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("linkTestPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PageFrame(QStringLiteral("Test"), this);
    frame->setObjectName(QStringLiteral("linkTestFrame"));
    outer->addWidget(frame);

    QVBoxLayout* column = frame->body();
    // Equal stretches here and after the loop keep the buttons vertically centred in the frame.
    column->addStretch(1);
    const QStringList all = paths();
    for (int i = 0; i < all.size(); ++i) {
        // Captured by value below, since this local is gone by the time a button is clicked.
        const QString address = net::apiAddress(all.at(i));
        auto* button = new AppButton(AppButton::Text, caption(address), frame->bodyWidget());
        button->setObjectName(QStringLiteral("linkTestButton%1").arg(i + 1));
        // An address reads left to right in either language, as written.
        button->setLayoutDirection(Qt::LeftToRight);
        button->setKeepsCase(true);
        // A link that cannot be opened shows nothing.
        connect(button, &QPushButton::clicked, this, [address] { openExternalLink(address); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QStringList test::paths()
{
    return {QStringLiteral("home"), QStringLiteral("home/details"), QStringLiteral("home/details/1"),
            QStringLiteral("home/newstest/33/x")};
}

QString test::caption(const QString& address)
{
    QString shown = QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
    while (shown.startsWith(QLatin1Char('/')))
        shown.remove(0, 1);
    return shown;
}
