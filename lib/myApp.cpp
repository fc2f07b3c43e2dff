/*
 * Fills the main window once, in the constructor: an edge-to-edge column of two child widgets,
 * both fed from the shell context.
 */
#include "myApp.h"

#include "HomeScreen.h"
#include "UI/ShellContext.h"
#include "Widget/CustomWindowTitleBar.h"

#include <QVBoxLayout>

myApp::myApp(ShellContext& context, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new CustomWindowTitleBar(context.windowManager(), context.branding().fullNameAr, this);
    column->addWidget(m_titleBar);
    m_home = new HomeScreen(context, this);
    // The stretch of 1 gives the shell all the height the title bar leaves.
    column->addWidget(m_home, 1);
}
