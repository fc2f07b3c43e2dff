#pragma once
// The heart of an activity, in the list and in the details: a signed-in
// student's tap turns the heart and has the activities provider send the
// like toggle; the heart then shows what the provider settles on (back again
// when the server does not accept it); everybody else is told to sign in
// first.
// "null" likes show no count; a count of 0 reads zeroText.

#include "Services/Network/Json.h"

#include <QString>

#include <functional>
#include <optional>

class LikeButton;
class QWidget;

namespace activity_like {

// The likes as the row writes them: nullopt for "null" or a missing value.
std::optional<int> likeCount(const QString& likes);
// Whether the server marked the row as liked by the signed-in student.
bool likedByUser(const Json& row);

// The count's label as the heart shows it: empty without a count, the zero
// text at 0, the number otherwise.
QString countText(const LikeButton* button);

// zeroText gives the label of a count of 0 in the interface language;
// changed hears every change of state (the tap's and the settled one).
LikeButton* makeButton(const QString& id, bool liked, const QString& likes, const QString& zeroText,
                       QWidget* parent, std::function<void(bool liked, int count)> changed = {});

} // namespace activity_like
