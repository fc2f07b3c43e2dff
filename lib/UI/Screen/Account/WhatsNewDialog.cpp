/*
 * Assembles the dialog in its constructor from translated texts and the application settings, both
 * read at that moment. The notes and version sit in a scroll area of fixed height, while the title
 * and close button are added to the dialog outside it.
 */
#include "UI/Screen/Account/WhatsNewDialog.h"

#include "Services/AppServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "localization/Languages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WhatsNewDialog::WhatsNewDialog(QWidget* context)
    : OverlayDialog(context)
{
    setObjectName(QStringLiteral("whatsNewDialog"));
    const Languages& texts = AppScope::textsOf(context);
    setTitle(texts.whatsNewQuestion());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("whatsNewBody"));
    scroll->setFixedHeight(kBodyHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the viewport's width, which the wrapped notes need to break their
    // lines.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* notes = new QLabel(texts.releaseNotes(), body);
    notes->setObjectName(QStringLiteral("releaseNotesLabel"));
    notes->setWordWrap(true);
    // Shows angle brackets in the notes literally instead of reading them as rich text.
    notes->setTextFormat(Qt::PlainText);
    column->addWidget(notes);
    auto* line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    m_version = new QLabel(versionLine(texts.appVersionLabel(), appSettings().appVersion, appSettings().appBuildNumber), body);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    QFont heavy = m_version->font();
    heavy.setWeight(QFont::ExtraBold);
    m_version->setFont(heavy);
    column->addWidget(m_version);
    // Takes up spare height when the notes are short, keeping the text at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    setContent(scroll);

    QPushButton* close = addAction(texts.close(), QStringLiteral("closeButton"));
    close->setIcon(assets::icon(QStringLiteral("close"), Qt::white));
    close->setProperty("buttonRole", QStringLiteral("raised"));
    close->setFixedWidth(200);
    connect(close, &QPushButton::clicked, this, [this] { done(Accepted); });
}

QString WhatsNewDialog::versionLine(const QString& label, const QString& version, const QString& build)
{
    // Label Version: with 2.1 and 7 gives Version:2.1(+7), so a label that wants a gap must end
    // with one.
    return label + version + QStringLiteral("(+") + build + QLatin1Char(')');
}
