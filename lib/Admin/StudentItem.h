#pragma once
// The rules of one row of the administration's student list (a StudentItem
// as the server sends it), kept apart from the widgets: the photo's address,
// the payment badge and chip, the text forms the requests take, and what the
// card's buttons and the quick actions hand to the screens they open.

#include "Services/Network/Json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace studentitem {

inline const QString kPhotoFolder = QStringLiteral("uploads/Student/");

// The photo: "uploads/Student/" + "image1", or the default avatar when
// "image1" is JSON null (or missing, empty).
QString photoUrl(const Json& row);
// The text form of "image1" the deletion sends as "old": the file name, or
// "null" for JSON null.
QString photoText(const Json& row);

// Only "1" means the fees are complete; anything else (a "0", another value,
// none) is shown as not complete.
bool feesComplete(const Json& row);
enum class Badge { Verified, NotPaid };
Badge badge(const Json& row);
QString paymentChipText(const Json& row);

// "birthday" • "class": the card's second line.
QString birthAndClass(const Json& row);

// The arguments of the screens a card opens.
QVariantMap shareArguments(const Json& row);
QVariantMap editArguments(const Json& row);

// One tile of the quick-actions sheet: the screen it opens (by its name in
// the screen registry), its label and icon, the arguments in the order the
// screen's constructor takes them, and the hub button whose roles it follows
// (a role that does not see that button gets no tile).
struct QuickAction {
    QString screen;
    QString label;
    QString icon;
    QList<QPair<QString, QVariant>> arguments;
    QString hubScreen;

    QVariantMap argumentMap() const;
    QStringList argumentOrder() const;
};

// The five tiles, in their order.
QList<QuickAction> quickActions(const Json& row);

} // namespace studentitem
