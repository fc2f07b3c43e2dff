/*
 * Builds an eight-character name from the system's random generator.
 */
#include "Services/Data/RandomData.h"

#include <QRandomGenerator>

QString generateRandomString()
{
    static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The literal's size counts its terminating null: 63 less 1 leaves 62, so bounded() yields 0
    // to 61.
    constexpr int alphabetSize = int(std::size(alphabet)) - 1;
    constexpr int length = 8;

    QString result;
    result.reserve(length);
    auto* source = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        result.append(QChar(alphabet[source->bounded(alphabetSize)]));
    return result;
}
