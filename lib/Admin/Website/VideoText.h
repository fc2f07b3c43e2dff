#pragma once
// How the video administration reads a video row's size and hashtags, shared
// by the list and the video forms.

#include "Services/Network/Json.h"

#include <QString>
#include <QStringList>

// The size text of a card: the bytes in B, KB, MB or GB (the unit by the
// whole part of the size's logarithm to the base 1024, at most GB) with one
// decimal, as "1.5 KB". Empty for a size below 1, one that is not a whole
// number, and an absent one (nullptr).
QString _formatBytes(const QString& size);
QString _formatBytes(const Json* size);

// The tags of a stored hashtag text ("a, b, c"): split at every comma,
// trimmed, empty ones dropped, duplicates kept in order. "null" and the empty
// text have none.
QStringList _hashtags(const QString& hashtag);
// The tags of a video row ("hashtag"; absent or null has none).
QStringList _hashtags(const Json& row);
